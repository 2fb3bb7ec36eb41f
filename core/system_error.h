#pragma once

#include <string>

#include "core/result.h"

namespace tallix {

/// The system's text for an errno value ("No such file or directory", ...): the one wording of
/// every error the program reports from a system call.
std::string SystemErrorText(int err);

/// A failed Status carrying SystemErrorText(err).
inline Status SystemError(int err) { return Status::Error(SystemErrorText(err)); }

}  // namespace tallix
