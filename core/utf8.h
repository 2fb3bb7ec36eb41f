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
/// sequence itself are looked at. Inline: detection calls it for every character of a sample.
inline int Utf8SequenceLength(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t b = data[0];
    if (b < 0x80) return 1;
    int length = 0;
    std::uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        if (b == 0xE0) low = 0xA0;   // no overlong forms
        if (b == 0xED) high = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        if (b == 0xF0) low = 0x90;
        if (b == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    for (int k = 1; k < length; ++k) {
        if (static_cast<std::size_t>(k) >= size) return -1;
        const std::uint8_t c = data[k];
        if (k == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF)) return 0;
    }
    return length;
}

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
