#include "core/reading_plausibility.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/detection.h"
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

// A field of 16 bits for each single-byte page (in the order of the rows) in one word: a sample's
// case breaks of all pages are added up in it at once, at most 10000 to a field.
using CaseBits = std::uint64_t;
constexpr unsigned kFieldBits = 16;

constexpr std::size_t SingleBytePages() {
    std::size_t n = 0;
    for (const CodePageInfo& info : kCodePages) n += IsSingleByte(info);
    return n;
}
static_assert(SingleBytePages() * kFieldBits <= 8 * sizeof(CaseBits), "a field for each page");
static_assert(kDetectionSample < (std::size_t{1} << kFieldBits), "a field holds every break");

// `lower` true: a 1 in the field of each page where the byte is a small letter; false: where it
// is a capital one.
constexpr std::array<CaseBits, 256> MakeCaseBits(bool lower) {
    std::array<CaseBits, 256> bits{};
    unsigned field = 0;
    for (const CodePageInfo& info : kCodePages) {
        if (!IsSingleByte(info)) continue;
        for (int b = 128; b < 256; ++b) {
            const HighByte what = (*info.highBytes)[static_cast<std::size_t>(b - 128)];
            if (what == (lower ? HighByte::Lower : HighByte::Upper)) {
                bits[static_cast<std::size_t>(b)] |= CaseBits{1} << (kFieldBits * field);
            }
        }
        ++field;
    }
    return bits;
}
constexpr std::array<CaseBits, 256> kSmallBits = MakeCaseBits(true);
constexpr std::array<CaseBits, 256> kCapitalBits = MakeCaseBits(false);

}  // namespace

CaseBreaks CaseBreaksOf(const std::uint8_t* sample, std::size_t size) {
    if (size > kDetectionSample) size = kDetectionSample;
    // A capital right after a small one adds 1 to the field of each page where it is one; no
    // branch, as breaks come at random places.
    CaseBits sums = 0;
    for (std::size_t i = 1; i < size; ++i)
        sums += kSmallBits[sample[i - 1]] & kCapitalBits[sample[i]];
    CaseBreaks breaks{};
    unsigned field = 0;
    for (const CodePageInfo& info : kCodePages) {
        if (!IsSingleByte(info)) continue;
        breaks[static_cast<std::size_t>(info.page)] = (sums >> (kFieldBits * field)) & 0xFFFFu;
        ++field;
    }
    return breaks;
}

}  // namespace tallix
