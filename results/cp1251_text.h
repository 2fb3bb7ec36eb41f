#pragma once

#include <string>
#include <string_view>

namespace tallix {

/// Encodes UTF-8 text as code page 1251. A character that code page 1251 lacks, and a byte that
/// is not valid UTF-8, becomes '?'.
std::string Utf8ToCp1251(std::string_view utf8);

}  // namespace tallix
