#pragma once

#include <string>

namespace tallix {

/// Appends all that the descriptor `fd` gives until its end to `out`, reading again after an
/// interrupted read. 0, or the errno of the read that failed; what came before it stays in `out`.
int ReadToEnd(int fd, std::string& out);

}  // namespace tallix
