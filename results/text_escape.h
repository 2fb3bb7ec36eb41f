#pragma once

#include <string>
#include <string_view>

namespace tallix {

/// A JSON string literal, quotes included, for raw bytes. Valid UTF-8 passes through; quote,
/// backslash, control characters and DEL are escaped; a byte that is not part of valid UTF-8
/// becomes \udcXX (XX its value in hex), the lone surrogate that Python's "surrogateescape"
/// turns back into the byte.
std::string JsonString(std::string_view bytes);

/// Raw bytes as valid UTF-8: every byte that is not part of valid UTF-8 becomes U+FFFD.
std::string ValidUtf8(std::string_view bytes);

/// One CSV field (RFC 4180) for UTF-8 text: quoted, with quotes doubled, when it holds a comma,
/// a quote, CR or LF.
std::string CsvField(std::string_view utf8);

}  // namespace tallix
