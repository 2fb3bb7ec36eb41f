#include "core/reading_plausibility.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/detection.h"
#include "core/russian_letter_norm.h"
#include "core/utf8.h"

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
                if ((what == HighByte::Upper && before == Before::Lower) ||
                    before == Before::English) {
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

bool Common(char32_t c) {
    return (c >= 0x00A0 && c <= 0x024F) || (c >= 0x0300 && c <= 0x03FF) ||
           (c >= 0x2000 && c <= 0x27FF) || c == 0xFEFF || c == 0xFFFD;
}

}  // namespace

Utf8Characters Utf8CharactersOf(const std::uint8_t* sample, std::size_t size) {
    if (size > kDetectionSample) size = kDetectionSample;
    const std::string_view text(reinterpret_cast<const char*>(sample), size);
    Utf8Characters chars;
    for (std::size_t i = 0; i < size;) {
        if (sample[i] < 0x80) {
            ++i;
            continue;
        }
        const int length = Utf8SequenceLength(sample + i, size - i);
        if (length < 0) break;  // cut short by the end of the sample
        if (length == 0) {
            ++chars.foreign;
            ++i;
            continue;
        }
        const char32_t c = DecodeUtf8(text, i).codePoint;
        ++chars.multiByte;
        if (c >= 0x0400 && c <= 0x04FF) {
            ++chars.cyrillic;
        } else if (c >= 0x1F000 && c <= 0x1FAFF) {
            ++chars.pictographs;
        } else if (!Common(c)) {
            ++chars.foreign;
        }
        i += static_cast<std::size_t>(length);
    }
    return chars;
}

namespace {

// Occurrences of the bytes above 127 that a page gives `what`.
std::uint64_t CountOf(const ByteCounts& counts, const HighByteTable& page,
                      std::initializer_list<HighByte> what) {
    std::uint64_t n = 0;
    for (int b = 128; b < 256; ++b) {
        for (HighByte w : what) {
            if (page[static_cast<std::size_t>(b - 128)] == w)
                n += counts[static_cast<std::size_t>(b)];
        }
    }
    return n;
}

}  // namespace

bool Utf8ReadingWins(const std::uint8_t* sample, std::size_t size, const ByteCounts& sampleCounts,
                     const HighByteTable& singleByte) {
    // Rule 1 needs only the byte counts, and settles nearly every real UTF-8 text.
    if (CountOf(sampleCounts, singleByte, {HighByte::Lower, HighByte::Upper}) == 0 ||
        CountOf(sampleCounts, singleByte, {HighByte::Odd}) > 0) {
        return true;
    }
    const Utf8Characters chars = Utf8CharactersOf(sample, size);
    if (chars.foreign > 0) return false;
    if (ShapeOf(sample, size, singleByte).breaks > 0) return true;
    return chars.cyrillic >= 2 || chars.pictographs >= 1 || chars.multiByte >= 3;
}

namespace {

// Bits of a byte: 1 a small letter as Win, 2 a capital as Win, 4 and 8 the same as Dos, 16 and
// 32 as KOI8-R.
constexpr std::array<std::uint8_t, 256> MakeCaseBits() {
    std::array<std::uint8_t, 256> bits{};
    const HighByteTable* pages[] = {&kWinHighBytes, &kDosHighBytes, &kKoi8HighBytes};
    for (int p = 0; p < 3; ++p) {
        for (int b = 128; b < 256; ++b) {
            const HighByte what = (*pages[p])[static_cast<std::size_t>(b - 128)];
            const int bit = what == HighByte::Lower ? 1 : what == HighByte::Upper ? 2 : 0;
            bits[static_cast<std::size_t>(b)] |= static_cast<std::uint8_t>(bit << (2 * p));
        }
    }
    return bits;
}
constexpr std::array<std::uint8_t, 256> kCaseBits = MakeCaseBits();

// The small (bits 0, 2, 4 of kCaseBits) or the capital (bits 1, 3, 5) letters of the three
// pages spread to one bit in each of three 21-bit fields of a word, Win's lowest: adding the
// words of a sample counts all three pages at once, each below 2^21 for a sample of 10000 bytes.
constexpr std::array<std::uint64_t, 256> SpreadCaseBits(unsigned first) {
    std::array<std::uint64_t, 256> spread{};
    for (std::size_t b = 0; b < 256; ++b) {
        for (unsigned page = 0; page < 3; ++page) {
            if (kCaseBits[b] >> (first + 2 * page) & 1u)
                spread[b] |= std::uint64_t{1} << (21 * page);
        }
    }
    return spread;
}
constexpr std::array<std::uint64_t, 256> kSmallBits = SpreadCaseBits(0);
constexpr std::array<std::uint64_t, 256> kCapitalBits = SpreadCaseBits(1);
constexpr std::uint64_t kField = (std::uint64_t{1} << 21) - 1;
static_assert(kDetectionSample < kField);

}  // namespace

CaseBreaks CaseBreaksOf(const std::uint8_t* sample, std::size_t size) {
    if (size > kDetectionSample) size = kDetectionSample;
    std::uint64_t sum = 0;
    // A capital right after a small one, in each page at once.
    for (std::size_t i = 1; i < size; ++i)
        sum += kSmallBits[sample[i - 1]] & kCapitalBits[sample[i]];
    CaseBreaks breaks;
    breaks.win = static_cast<std::size_t>(sum & kField);
    breaks.dos = static_cast<std::size_t>(sum >> 21 & kField);
    breaks.koi8 = static_cast<std::size_t>(sum >> 42 & kField);
    return breaks;
}

namespace {

// Per byte above 127 of one single-byte page: what it adds to RussianFit, and whether it is a
// small or a capital letter there.
struct PageWeights {
    std::array<double, 128> fit{};
    std::array<std::uint8_t, 128> lower{};
    std::array<std::uint8_t, 128> upper{};
};

PageWeights MakeWeights(const ByteTable& letters, const HighByteTable& page) {
    const double sign = std::log(0.01);
    const double other = std::log(0.0001);
    PageWeights w;
    for (int b = 128; b < 256; ++b) {
        const auto i = static_cast<std::size_t>(b - 128);
        const int flat = letters[static_cast<std::size_t>(b)];
        const HighByte what = page[i];
        if (flat >= 1 && flat <= kRusSlots) {
            w.fit[i] = std::log(kRussianLetterNorm[static_cast<std::size_t>(flat)] / 100.0);
        } else if (what == HighByte::Sign || what == HighByte::LeadingSign) {
            w.fit[i] = sign;
        } else {
            w.fit[i] = other;
        }
        w.lower[i] = what == HighByte::Lower;
        w.upper[i] = what == HighByte::Upper;
    }
    return w;
}

}  // namespace

double RussianFit(const ByteCounts& sampleCounts, const ByteTable& letters,
                  const HighByteTable& page) {
    const PageWeights w = MakeWeights(letters, page);
    double fit = 0.0;
    for (std::size_t i = 0; i < 128; ++i) {
        fit += static_cast<double>(sampleCounts[i + 128]) * w.fit[i];
    }
    return fit;
}

bool Koi8ReadingWins(const std::uint8_t* sample, std::size_t size, const ByteCounts& sampleCounts) {
    // This runs for every single-byte file, so the three readings are scored in one pass over
    // weights made once. Each sum adds its terms in byte order, exactly as RussianFit does.
    static const std::array<PageWeights, 3> kWeights = {MakeWeights(kKoi8Table, kKoi8HighBytes),
                                                        MakeWeights(kWinTable, kWinHighBytes),
                                                        MakeWeights(kDosTable, kDosHighBytes)};
    struct Reading {
        double fit = 0.0;
        std::uint64_t lower = 0;
        std::uint64_t upper = 0;
        double leastFit = 0.0;  // the fit less its most case breaks
    };
    std::array<Reading, 3> r{};
    for (std::size_t i = 0; i < 128; ++i) {
        const std::uint64_t n = sampleCounts[i + 128];
        if (n == 0) continue;
        for (std::size_t p = 0; p < 3; ++p) {
            r[p].fit += static_cast<double>(n) * kWeights[p].fit[i];
            r[p].lower += n * kWeights[p].lower[i];
            r[p].upper += n * kWeights[p].upper[i];
        }
    }
    for (Reading& reading : r) {
        // Each case break takes a small and a capital letter of its own.
        reading.leastFit = reading.fit - kCaseBreakWeight * static_cast<double>(std::min(
                                                                reading.lower, reading.upper));
    }
    const Reading &koi8 = r[0], &win = r[1], &dos = r[2];
    // Case breaks only lower a fit, so these bounds settle most texts without a look at the bytes.
    if (koi8.fit - std::max(win.leastFit, dos.leastFit) < kKoi8Margin) return false;
    if (koi8.leastFit - std::max(win.fit, dos.fit) >= kKoi8Margin) return true;
    const CaseBreaks breaks = CaseBreaksOf(sample, size);
    auto fit = [](const Reading& reading, std::size_t caseBreaks) {
        return reading.fit - kCaseBreakWeight * static_cast<double>(caseBreaks);
    };
    return fit(koi8, breaks.koi8) - std::max(fit(win, breaks.win), fit(dos, breaks.dos)) >=
           kKoi8Margin;
}

}  // namespace tallix
