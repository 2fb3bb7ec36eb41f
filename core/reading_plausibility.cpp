#include "core/reading_plausibility.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/detection.h"
#include "core/utf8.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define TALLIX_CASE_BREAKS_AVX2 1
#endif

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
constexpr std::size_t kPages = SingleBytePages();
static_assert(kPages * kFieldBits <= 8 * sizeof(CaseBits), "a field for each page");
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

#if defined(TALLIX_CASE_BREAKS_AVX2)
bool HaveAvx2() {
    static const bool have = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("popcnt") != 0;
    }();
    return have;
}

// A set of bytes above 127 as one 16-byte table for a byte shuffle: entry `low` has bit
// high - 8 set when the byte high << 4 | low is in the set. A byte is in it when the entry of its
// low half has the bit of its high half (kHighHalfBits), which no byte below 128 has.
struct NibbleSets {
    std::array<std::array<std::uint8_t, 16>, kPages> small{};
    std::array<std::array<std::uint8_t, 16>, kPages> capital{};
};

constexpr NibbleSets MakeNibbleSets() {
    NibbleSets sets{};
    for (int b = 128; b < 256; ++b) {
        const auto low = static_cast<std::size_t>(b & 15);
        const auto bit = static_cast<std::uint8_t>(1u << ((b >> 4) - 8));
        for (std::size_t field = 0; field < kPages; ++field) {
            const CaseBits one = CaseBits{1} << (kFieldBits * field);
            if (kSmallBits[static_cast<std::size_t>(b)] & one) sets.small[field][low] |= bit;
            if (kCapitalBits[static_cast<std::size_t>(b)] & one) sets.capital[field][low] |= bit;
        }
    }
    return sets;
}
constexpr NibbleSets kNibbleSets = MakeNibbleSets();

__attribute__((target("avx2,popcnt"))) inline __m256i TableOf(
    const std::array<std::uint8_t, 16>& t) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data())));
}

// The bytes of `v` that lie in the set `table` (see NibbleSets): not 0 there, 0 elsewhere.
__attribute__((target("avx2,popcnt"))) inline __m256i InSet(__m256i table, __m256i low,
                                                            __m256i highBit) {
    return _mm256_and_si256(_mm256_shuffle_epi8(table, low), highBit);
}

// Case breaks at sample[i] for 1 <= i < end, 32 pairs of bytes a step; returns where it stopped.
__attribute__((target("avx2,popcnt"))) std::size_t CaseBreaksAvx2(const std::uint8_t* sample,
                                                                  std::size_t size,
                                                                  CaseBits& sums) {
    const __m256i kHighHalfBits =
        _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 4, 8, 16, 32, 64, -128,  //
                         0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 4, 8, 16, 32, 64, -128);
    const __m256i halfMask = _mm256_set1_epi8(15);
    const __m256i zero = _mm256_setzero_si256();
    __m256i small[kPages], capital[kPages];
    for (std::size_t field = 0; field < kPages; ++field) {
        small[field] = TableOf(kNibbleSets.small[field]);
        capital[field] = TableOf(kNibbleSets.capital[field]);
    }
    std::array<std::uint64_t, kPages> counts{};
    std::size_t i = 1;
    for (; i + 32 <= size; i += 32) {
        const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sample + i - 1));
        const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sample + i));
        const __m256i beforeLow = _mm256_and_si256(before, halfMask);
        const __m256i beforeHigh = _mm256_shuffle_epi8(
            kHighHalfBits, _mm256_and_si256(_mm256_srli_epi16(before, 4), halfMask));
        const __m256i atLow = _mm256_and_si256(at, halfMask);
        const __m256i atHigh = _mm256_shuffle_epi8(
            kHighHalfBits, _mm256_and_si256(_mm256_srli_epi16(at, 4), halfMask));
        for (std::size_t field = 0; field < kPages; ++field) {
            const __m256i noBreak =
                _mm256_or_si256(_mm256_cmpeq_epi8(InSet(small[field], beforeLow, beforeHigh), zero),
                                _mm256_cmpeq_epi8(InSet(capital[field], atLow, atHigh), zero));
            counts[field] += static_cast<std::uint64_t>(
                __builtin_popcount(~static_cast<unsigned>(_mm256_movemask_epi8(noBreak))));
        }
    }
    for (std::size_t field = 0; field < kPages; ++field)
        sums += counts[field] << (kFieldBits * field);
    return i;
}
#endif

// Case breaks at sample[i] for from <= i < size, added to the fields of `sums`.
CaseBits CaseBreaksPlain(const std::uint8_t* sample, std::size_t from, std::size_t size,
                         CaseBits sums) {
    // A capital right after a small one adds 1 to the field of each page where it is one; no
    // branch, as breaks come at random places.
    for (std::size_t i = from; i < size; ++i)
        sums += kSmallBits[sample[i - 1]] & kCapitalBits[sample[i]];
    return sums;
}

}  // namespace

CaseBreaks CaseBreaksOf(const std::uint8_t* sample, std::size_t size, CaseBreaksKernel kernel) {
    (void)kernel;  // one kernel only on some hosts
    if (size > kDetectionSample) size = kDetectionSample;
    CaseBits sums = 0;
    std::size_t from = 1;
#if defined(TALLIX_CASE_BREAKS_AVX2)
    if (kernel == CaseBreaksKernel::Fastest && HaveAvx2())
        from = CaseBreaksAvx2(sample, size, sums);
#endif
    sums = CaseBreaksPlain(sample, from, size, sums);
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
