/*
 * Converts UTF-8 text to code page 1251 one character at a time. Utf8ToCp1251 has NextCodePoint
 * decode at a shared index and move it on, then EncodeCodePoint turns the code point into one
 * byte. Malformed input travels as U+FFFD, which the page lacks, so it ends as '?' like any other
 * character without a place there.
 */
#include "report/cp1251.h"

#include <array>
#include <cstdint>

namespace tallix {

namespace {

// Code points of the bytes 0x80..0xBF of code page 1251; 0 marks the one unassigned byte (0x98).
constexpr std::array<char16_t, 64> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

char EncodeCodePoint(char32_t cp) {
    if (cp < 0x80) return static_cast<char>(cp);
    // А..я lie in one run in both encodings, so an offset is enough: U+0436 gives 0xC0 + 0x26 =
    // 0xE6.
    if (cp >= 0x0410 && cp <= 0x044F) return static_cast<char>(0xC0 + (cp - 0x0410));
    for (std::size_t i = 0; i < kHighHalf.size(); ++i) {
        if (kHighHalf[i] != 0 && kHighHalf[i] == cp) return static_cast<char>(0x80 + i);
    }
    return '?';
}

// Decodes the UTF-8 character at s[i] and advances i; an invalid byte gives U+FFFD and
// advances by one.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[i + k]); };
    // The bounds test comes first, so a sequence cut off by the end of the text is rejected
    // without reading past it.
    const auto cont = [&](std::size_t k) { return i + k < s.size() && (byte(k) & 0xC0) == 0x80; };
    const std::uint8_t b0 = byte(0);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    // Lead bytes 0xC0 and 0xC1 could only begin overlong forms of ASCII.
    if (b0 >= 0xC2 && b0 < 0xE0 && cont(1)) {
        const char32_t cp = (char32_t{b0} & 0x1F) << 6 | (byte(1) & 0x3F);
        i += 2;
        return cp;
    }
    if (b0 >= 0xE0 && b0 < 0xF0 && cont(1) && cont(2)) {
        const char32_t cp =
            (char32_t{b0} & 0x0F) << 12 | char32_t{byte(1) & 0x3Fu} << 6 | (byte(2) & 0x3F);
        // Refuses overlong forms and the surrogates, which UTF-8 may not encode.
        if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) {
            i += 3;
            return cp;
        }
    }
    if (b0 >= 0xF0 && b0 < 0xF5 && cont(1) && cont(2) && cont(3)) {
        const char32_t cp = (char32_t{b0} & 0x07) << 18 | char32_t{byte(1) & 0x3Fu} << 12 |
                            char32_t{byte(2) & 0x3Fu} << 6 | (byte(3) & 0x3F);
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            i += 4;
            return cp;
        }
    }
    // Only the lead byte is skipped, so a cut-off E2 82 yields two U+FFFD.
    ++i;
    return 0xFFFD;
}

}  // namespace

std::string Utf8ToCp1251(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) out += EncodeCodePoint(NextCodePoint(utf8, i));
    return out;
}

}  // namespace tallix
