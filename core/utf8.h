#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tallix {

// The program's one UTF-8 decoder. A valid sequence is what Unicode calls well-formed: 1 to 4
// bytes, no overlong form, no surrogate (U+D800..U+DFFF), nothing above U+10FFFF.

/// Length of the sequence starting at data[0] (size >= 1): 1..4 for a valid one; 0 when data[0]
/// starts no valid sequence, or the bytes after it break the sequence; -1 when the bytes
/// present are a valid beginning that the end of the data cuts short. Only the bytes of the
/// sequence itself are looked at.
int Utf8SequenceLength(const std::uint8_t* data, std::size_t size);

/// One character decoded from text.
struct Utf8Char {
    char32_t codePoint;  ///< the character, or the byte's value when not valid
    std::size_t length;  ///< bytes taken: the sequence's length, or 1 when not valid
    bool valid;          ///< false: text[at] is a byte that begins no valid sequence there
};

/// Decodes the character at text[at] (at < text.size()). A sequence cut short by the end of
/// the text is not valid: its first byte comes back alone, as a byte.
Utf8Char DecodeUtf8(std::string_view text, std::size_t at);

/// Appends the UTF-8 encoding of a code point (at most U+10FFFF).
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace tallix
