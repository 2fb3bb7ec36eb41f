/*
 * Builds the text in which names, values and foreign sentences may appear in a message. Quote
 * scans once to see whether every character is plain, and if that does not settle it, builds the
 * result in a second pass as a chain of quoted runs. QuoteName and QuoteValue differ only in
 * whether plain text may skip that pass. QuoteText returns its input until it meets an invalid or
 * invisible character, and then hands the whole text to Quote.
 */
#include "results/quoting.h"

#include <cstdint>

#include "core/utf8.h"

namespace tallix {

namespace {

// Characters that show nothing or steer the display: controls, and the marks that change the
// direction or the joining of text (a name could otherwise look like another one).
bool Invisible(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0xAD || cp == 0x061C || cp == 0x180E ||
           (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202E) ||
           (cp >= 0x2060 && cp <= 0x206F) || cp == 0xFEFF || (cp >= 0xFFF9 && cp <= 0xFFFB);
}

// Expects that Invisible has already been asked: it accepts everything from 0x80 up, direction
// marks included.
bool Plain(char32_t cp) {
    if (cp >= 0x80) return true;  // printable non-ASCII: letters of any script
    if ((cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z')) {
        return true;
    }
    return std::string_view("%+,-./:=@_").find(static_cast<char>(cp)) != std::string_view::npos;
}

void AppendEscape(std::string& out, std::uint8_t b) {
    switch (b) {
        case '\n':
            out += "\\n";
            return;
        case '\t':
            out += "\\t";
            return;
        case '\r':
            out += "\\r";
            return;
        default:
            out += '\\';
            // Three octal digits for the 2, 3 and 3 bits of the byte: 0x1B gives \033. The fixed
            // width keeps a digit that follows from being read as part of the escape.
            out += static_cast<char>('0' + (b >> 6));
            out += static_cast<char>('0' + ((b >> 3) & 7));
            out += static_cast<char>('0' + (b & 7));
    }
}

std::string Quote(std::string_view s, bool always) {
    // An empty string does not count as plain, so it goes on to the second pass and comes out as
    // ''.
    bool plain = !s.empty();
    for (std::size_t i = 0; i < s.size() && plain;) {
        const Utf8Char c = DecodeUtf8(s, i);
        plain = c.valid && !Invisible(c.codePoint) && Plain(c.codePoint);
        i += c.length;
    }
    if (plain && !always) return std::string(s);

    // Runs of shown characters go in '...', runs of escapes in $'...', a quote stands as \'.
    enum class Open { None, Quote, Escapes } open = Open::None;
    std::string out;
    const auto enter = [&](Open want) {
        if (open == want) return;
        if (open != Open::None) out += '\'';
        if (want == Open::Escapes) out += '$';
        if (want != Open::None) out += '\'';
        open = want;
    };
    for (std::size_t i = 0; i < s.size();) {
        const Utf8Char c = DecodeUtf8(s, i);
        if (!c.valid || Invisible(c.codePoint)) {
            enter(Open::Escapes);
            for (std::size_t k = 0; k < c.length; ++k) {
                AppendEscape(out, static_cast<std::uint8_t>(s[i + k]));
            }
            i += c.length;
        } else if (c.codePoint == '\'') {
            // A single quote cannot stand inside '...', so the open run is closed first: it's
            // becomes 'it'\''s'.
            enter(Open::None);
            out += "\\'";
            ++i;
        } else {
            enter(Open::Quote);
            out.append(s.substr(i, c.length));
            i += c.length;
        }
    }
    if (out.empty()) return "''";
    enter(Open::None);
    return out;
}

}  // namespace

std::string QuoteName(std::string_view bytes) { return Quote(bytes, false); }

std::string QuoteValue(std::string_view bytes) { return Quote(bytes, true); }

std::string QuoteText(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Char c = DecodeUtf8(text, i);
        if (!c.valid || Invisible(c.codePoint)) return Quote(text, true);
        i += c.length;
    }
    return std::string(text);
}

}  // namespace tallix
