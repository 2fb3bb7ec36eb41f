#pragma once

#include <cstdint>
#include <string>

namespace tallix::bench {

/// Writes the same deterministic Russian/English text (words, digits, punctuation, line ends)
/// twice: once in code page 1251 to `winPath`, once in UTF-8 to `utf8Path`. The cp1251 file gets
/// at least `minBytes` bytes; both files hold the same characters. Returns an error text, or an
/// empty string on success.
std::string WriteBenchTexts(const std::string& winPath, const std::string& utf8Path,
                            std::int64_t minBytes);

}  // namespace tallix::bench
