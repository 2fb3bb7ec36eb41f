/*
 * Converts between UTF-8 bytes and code points, one character per call; decoding leaves validation
 * to Utf8SequenceLength, encoding picks the length from the code point's size.
 */
#include "core/utf8.h"

namespace tallix {

Utf8Char DecodeUtf8(std::string_view text, std::size_t at) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data()) + at;
    const int length = Utf8SequenceLength(data, text.size() - at);
    // Both 0 and -1 end here; length 1 still moves a caller forward.
    if (length <= 0) return {data[0], 1, false};
    if (length == 1) return {data[0], 1, true};
    // Masks off the length bits: for D0 90, 0x7F >> 2 is 0x1F, leaving 0x10, and the loop gives
    // U+0410.
    char32_t cp = data[0] & (0x7Fu >> length);
    for (int k = 1; k < length; ++k) cp = cp << 6 | (data[k] & 0x3Fu);
    return {cp, static_cast<std::size_t>(length), true};
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // U+20AC splits into 0x2, 0x02, 0x2C: bytes E2 82 AC.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace tallix
