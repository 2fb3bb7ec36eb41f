#include "core/reading_plausibility.h"

#include <algorithm>
#include <cmath>

#include "core/detection.h"
#include "core/russian_letter_norm.h"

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
                if (what == HighByte::Upper && before == Before::Lower) {
                    ++shape.breaks;
                    ++shape.caseBreaks;
                } else if (before == Before::English) {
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

double RussianFit(const ByteCounts& sampleCounts, const ByteTable& letters,
                  const HighByteTable& page) {
    static const double kSign = std::log(0.01);
    static const double kOther = std::log(0.0001);
    static const std::array<double, kRusSlots + 1> kLetter = [] {
        std::array<double, kRusSlots + 1> ln{};
        for (int s = 1; s <= kRusSlots; ++s) {
            ln[static_cast<std::size_t>(s)] =
                std::log(kRussianLetterNorm[static_cast<std::size_t>(s)] / 100.0);
        }
        return ln;
    }();
    double fit = 0.0;
    for (int b = 128; b < 256; ++b) {
        const auto n = static_cast<double>(sampleCounts[static_cast<std::size_t>(b)]);
        if (n == 0.0) continue;
        const int flat = letters[static_cast<std::size_t>(b)];
        const HighByte what = page[static_cast<std::size_t>(b - 128)];
        if (flat >= 1 && flat <= kRusSlots) {
            fit += n * kLetter[static_cast<std::size_t>(flat)];
        } else if (what == HighByte::Sign || what == HighByte::LeadingSign) {
            fit += n * kSign;
        } else {
            fit += n * kOther;
        }
    }
    return fit;
}

bool Koi8ReadingWins(const std::uint8_t* sample, std::size_t size, const ByteCounts& sampleCounts) {
    struct Reading {
        const ByteTable& letters;
        const HighByteTable& page;
        double fit = 0.0;
        std::uint64_t mostCaseBreaks = 0;  // each takes a small and a capital letter of its own
    };
    Reading koi8{kKoi8Table, kKoi8HighBytes}, win{kWinTable, kWinHighBytes},
        dos{kDosTable, kDosHighBytes};
    for (Reading* r : {&koi8, &win, &dos}) {
        r->fit = RussianFit(sampleCounts, r->letters, r->page);
        std::uint64_t upper = 0, lower = 0;
        for (int b = 128; b < 256; ++b) {
            const HighByte what = r->page[static_cast<std::size_t>(b - 128)];
            const std::uint64_t n = sampleCounts[static_cast<std::size_t>(b)];
            if (what == HighByte::Upper) upper += n;
            if (what == HighByte::Lower) lower += n;
        }
        r->mostCaseBreaks = std::min(upper, lower);
    }
    // Case breaks only lower a reading's fit, so the KOI8-R reading's fit without them and the
    // others' fits less their most case breaks bound the evidence: most texts end here without
    // a look at the bytes.
    auto most = [](const Reading& r) {
        return r.fit - kCaseBreakWeight * static_cast<double>(r.mostCaseBreaks);
    };
    if (koi8.fit - std::max(most(win), most(dos)) < kKoi8Margin) return false;
    auto fit = [&](const Reading& r) {
        const auto breaks = static_cast<double>(ShapeOf(sample, size, r.page).caseBreaks);
        return r.fit - kCaseBreakWeight * breaks;
    };
    return fit(koi8) - std::max(fit(win), fit(dos)) >= kKoi8Margin;
}

}  // namespace tallix
