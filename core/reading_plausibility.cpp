#include "core/reading_plausibility.h"

#include "core/detection.h"

namespace tallix {

SingleByteShape ShapeOf(const std::uint8_t* sample, std::size_t size, const HighByteTable& page) {
    if (size > kDetectionSample) size = kDetectionSample;
    SingleByteShape shape;
    // What the byte before was: a Cyrillic letter, an English one, or anything else.
    enum class Before { Other, Lower, Upper, English } before = Before::Other;
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t b = sample[i];
        if (b < 0x80) {
            const bool english = (b | 0x20) >= 'a' && (b | 0x20) <= 'z';
            if (english && (before == Before::Lower || before == Before::Upper)) ++shape.breaks;
            before = english ? Before::English : Before::Other;
            continue;
        }
        const HighByte what = page[b - 0x80u];
        const bool afterLetter = before == Before::Lower || before == Before::Upper;
        switch (what) {
            case HighByte::Odd:
                ++shape.odd;
                break;
            case HighByte::Sign:
                ++shape.signs;
                break;
            case HighByte::LeadingSign:
                ++shape.signs;
                if (afterLetter) ++shape.breaks;
                break;
            case HighByte::Lower:
            case HighByte::Upper:
                ++(what == HighByte::Lower ? shape.lower : shape.upper);
                if (before == Before::English ||
                    (what == HighByte::Upper && before == Before::Lower)) {
                    ++shape.breaks;
                }
                break;
        }
        before = what == HighByte::Lower   ? Before::Lower
                 : what == HighByte::Upper ? Before::Upper
                                           : Before::Other;
    }
    return shape;
}

namespace {

// The code point of the valid UTF-8 sequence at data[0..size) and its length; length 0 when the
// bytes there are no valid sequence, -1 when one is cut off by the end.
struct Decoded {
    char32_t code = 0;
    int length = 0;
};

Decoded DecodeAt(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t b = data[0];
    if (b < 0x80) return {b, 1};
    int length = 0;
    char32_t code = 0;
    std::uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        code = b & 0x1Fu;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        code = b & 0x0Fu;
        if (b == 0xE0) low = 0xA0;   // no overlong forms
        if (b == 0xED) high = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        code = b & 0x07u;
        if (b == 0xF0) low = 0x90;
        if (b == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return {};
    }
    for (int k = 1; k < length; ++k) {
        if (static_cast<std::size_t>(k) >= size) return {0, -1};
        const std::uint8_t c = data[k];
        if (k == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF)) return {};
        code = (code << 6) | (c & 0x3Fu);
    }
    return {code, length};
}

bool Common(char32_t c) {
    return (c >= 0x00A0 && c <= 0x024F) || (c >= 0x0300 && c <= 0x03FF) ||
           (c >= 0x2000 && c <= 0x27FF) || c == 0xFEFF || c == 0xFFFD;
}

}  // namespace

Utf8Characters Utf8CharactersOf(const std::uint8_t* sample, std::size_t size) {
    if (size > kDetectionSample) size = kDetectionSample;
    Utf8Characters chars;
    for (std::size_t i = 0; i < size;) {
        if (sample[i] < 0x80) {
            ++i;
            continue;
        }
        const Decoded d = DecodeAt(sample + i, size - i);
        if (d.length < 0) break;
        if (d.length == 0) {
            ++chars.foreign;
            ++i;
            continue;
        }
        ++chars.multiByte;
        if (d.code >= 0x0400 && d.code <= 0x04FF) {
            ++chars.cyrillic;
        } else if (d.code >= 0x1F000 && d.code <= 0x1FAFF) {
            ++chars.pictographs;
        } else if (!Common(d.code)) {
            ++chars.foreign;
        }
        i += static_cast<std::size_t>(d.length);
    }
    return chars;
}

bool Utf8ReadingWins(const std::uint8_t* sample, std::size_t size,
                     const HighByteTable& singleByte) {
    const SingleByteShape shape = ShapeOf(sample, size, singleByte);
    if (shape.lower + shape.upper == 0 || shape.odd > 0) return true;
    const Utf8Characters chars = Utf8CharactersOf(sample, size);
    if (chars.foreign > 0) return false;
    if (shape.breaks > 0) return true;
    return chars.cyrillic >= 2 || chars.pictographs >= 1 || chars.multiByte >= 3;
}

}  // namespace tallix
