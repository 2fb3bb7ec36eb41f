/*
 * Turns byte strings into text fit for output. JsonString and ValidUtf8 both walk the bytes with
 * SequenceLength, copying whole valid sequences and stepping a single byte where it returns 0.
 * They differ in the treatment of such a byte: JsonString keeps its value in an escape, while
 * ValidUtf8 puts a replacement character in its place. CsvField only quotes and does not check the
 * encoding.
 */
#include "cli/text_escape.h"

#include <cstdint>

namespace tallix::cli {

namespace {

// Length of the valid UTF-8 sequence at s[i], or 0 when the byte there does not start one.
std::size_t SequenceLength(std::string_view s, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<std::uint8_t>(s[i + k]); };
    // The bounds test comes first, so a sequence cut short by the end of the text is rejected
    // without reading past it.
    const auto cont = [&](std::size_t k) { return i + k < s.size() && (at(k) & 0xC0) == 0x80; };
    const std::uint8_t b = at(0);
    if (b < 0x80) return 1;
    // 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1 could begin only overlong forms, so
    // these all fall through to 0.
    if (b >= 0xC2 && b <= 0xDF) return cont(1) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        if (!cont(1) || !cont(2)) return 0;
        if (b == 0xE0 && at(1) < 0xA0) return 0;   // overlong
        if (b == 0xED && at(1) >= 0xA0) return 0;  // surrogates
        return 3;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3)) return 0;
        if (b == 0xF0 && at(1) < 0x90) return 0;   // overlong
        if (b == 0xF4 && at(1) >= 0x90) return 0;  // beyond U+10FFFF
        return 4;
    }
    return 0;
}

constexpr char kHex[] = "0123456789abcdef";

// The prefix gives the first two hex digits and the byte the last two, so the escape has the four
// digits JSON demands.
void AppendEscape(std::string& out, unsigned prefix, std::uint8_t b) {
    out += "\\u";
    out += kHex[(prefix >> 4) & 0xF];
    out += kHex[prefix & 0xF];
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
}

}  // namespace

std::string JsonString(std::string_view bytes) {
    std::string out = "\"";
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = SequenceLength(bytes, i);
        const auto b = static_cast<std::uint8_t>(bytes[i]);
        if (n == 0) {
            AppendEscape(out, 0xDC, b);
            ++i;
            continue;
        }
        if (n == 1) {
            switch (b) {
                case '"':
                    out += "\\\"";
                    break;
                case '\\':
                    out += "\\\\";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                default:
                    // JSON requires escapes below 0x20; 0x7F could stand as it is but is escaped
                    // too.
                    if (b < 0x20 || b == 0x7F) {
                        AppendEscape(out, 0x00, b);
                    } else {
                        out += static_cast<char>(b);
                    }
            }
        } else {
            out.append(bytes.substr(i, n));
        }
        i += n;
    }
    out += '"';
    return out;
}

std::string ValidUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = SequenceLength(bytes, i);
        if (n == 0) {
            // This is U+FFFD in UTF-8, written once per rejected byte. Three bytes replace one, so
            // the result can outgrow the reserved size.
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(bytes.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::string CsvField(std::string_view utf8) {
    // Only a field holding a comma, quote or line break is quoted, with inner quotes doubled: a"b
    // becomes "a""b".
    if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(utf8);
    std::string out = "\"";
    for (char ch : utf8) {
        if (ch == '"') out += '"';
        out += ch;
    }
    out += '"';
    return out;
}

}  // namespace tallix::cli
