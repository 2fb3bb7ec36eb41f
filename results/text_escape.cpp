/*
 * Turns raw bytes or text into forms that JSON, UTF-8 and CSV readers accept. The JSON and UTF-8
 * functions step through the input one decoded sequence at a time and treat a byte that starts no
 * valid sequence on its own, while the CSV function looks only for the characters that force
 * quoting.
 */
#include "results/text_escape.h"

#include <cstdint>

#include "core/utf8.h"

namespace tallix {

namespace {

// Length of the valid UTF-8 sequence at s[i], or 0 when the byte there does not start one.
std::size_t SequenceLength(std::string_view s, std::size_t i) {
    const Utf8Char ch = DecodeUtf8(s, i);
    return ch.valid ? ch.length : 0;
}

constexpr char kHex[] = "0123456789abcdef";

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
            // Moves on by a single byte, so a valid sequence right after a bad byte is still
            // found.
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
            // These three bytes are U+FFFD in UTF-8. Each bad byte gets its own, so the result can
            // outgrow the reserved size.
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
    if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(utf8);
    std::string out = "\"";
    for (char ch : utf8) {
        // A quote inside is written twice, so a"b becomes "a""b".
        if (ch == '"') out += '"';
        out += ch;
    }
    out += '"';
    return out;
}

}  // namespace tallix
