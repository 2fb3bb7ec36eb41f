#include "core/reading_scores.h"

#include <bit>
#include <cmath>
#include <string_view>

#include "core/detection.h"
#include "core/russian_letter_norm.h"
#include "core/utf8.h"

namespace tallix {

namespace {

// Per byte above 127 of one single-byte page: what it adds to the fit, and whether it is a small
// or a capital letter there.
struct PageWeights {
    std::array<double, 128> fit{};
    std::array<std::uint8_t, 128> lower{};
    std::array<std::uint8_t, 128> upper{};
};

double LetterWeight(int flat) {
    return std::log(kRussianLetterNorm[static_cast<std::size_t>(flat)] / 100.0);
}

PageWeights MakeWeights(const CodePageInfo& info) {
    PageWeights w;
    for (int b = 128; b < 256; ++b) {
        const auto i = static_cast<std::size_t>(b - 128);
        const int flat = (*info.table)[static_cast<std::size_t>(b)];
        const HighByte what = (*info.highBytes)[i];
        if (flat >= 1 && flat <= kRusSlots) {
            w.fit[i] = LetterWeight(flat);
        } else if (what == HighByte::Sign || what == HighByte::LeadingSign) {
            w.fit[i] = info.signWeight;
        } else {
            w.fit[i] = info.otherWeight;
        }
        w.lower[i] = what == HighByte::Lower;
        w.upper[i] = what == HighByte::Upper;
    }
    return w;
}

std::array<PageWeights, kCodePageCount> MakeAllWeights() {
    std::array<PageWeights, kCodePageCount> all{};
    for (const CodePageInfo& info : kCodePages) {
        if (IsSingleByte(info)) all[static_cast<std::size_t>(info.page)] = MakeWeights(info);
    }
    return all;
}

// The indexes of the single-byte pages, the ones that are scored.
constexpr std::size_t SingleBytePageCount() {
    std::size_t n = 0;
    for (const CodePageInfo& info : kCodePages) n += IsSingleByte(info);
    return n;
}
constexpr std::array<std::size_t, SingleBytePageCount()> MakeSingleBytePages() {
    std::array<std::size_t, SingleBytePageCount()> pages{};
    std::size_t n = 0;
    for (const CodePageInfo& info : kCodePages) {
        if (IsSingleByte(info)) pages[n++] = static_cast<std::size_t>(info.page);
    }
    return pages;
}
constexpr auto kSingleBytePages = MakeSingleBytePages();

bool Common(char32_t c) {
    return (c >= 0x00A0 && c <= 0x024F) || (c >= 0x0300 && c <= 0x03FF) ||
           (c >= 0x2000 && c <= 0x27FF) || c == 0xFEFF || c == 0xFFFD ||
           (c >= 0x1F000 && c <= 0x1FAFF);
}

// The code page 1251 byte of a Russian letter, 0 for anything else.
std::uint8_t RussianLetterByte(char32_t c) {
    if (c >= 0x0410 && c <= 0x044F) return static_cast<std::uint8_t>(c - 0x0410 + 0xC0);
    if (c == 0x0401) return 0xA8;
    if (c == 0x0451) return 0xB8;
    return 0;
}

}  // namespace

ReadingScores ReadingScoresOf(const ByteCounts& sampleCounts) {
    // This runs for every single-byte file: the weights are made once, and the pages are scored
    // in one pass over the counts. A sample holds few of the 128 bytes, at places a branch would
    // guess wrong: the pass goes from one byte it holds to the next by a mask of them.
    static const std::array<PageWeights, kCodePageCount> kWeights = MakeAllWeights();
    std::uint64_t low = 0, high = 0;  // in registers: an array in memory would chain the steps
    for (std::size_t i = 0; i < 64; ++i) {
        low |= std::uint64_t{sampleCounts[i + 128] != 0} << i;
        high |= std::uint64_t{sampleCounts[i + 192] != 0} << i;
    }
    const std::uint64_t held[2] = {low, high};
    ReadingScores r;
    for (std::size_t half = 0; half < 2; ++half) {
        for (std::uint64_t bits = held[half]; bits != 0; bits &= bits - 1) {
            const std::size_t i = half * 64 + static_cast<std::size_t>(std::countr_zero(bits));
            const std::uint64_t n = sampleCounts[i + 128];
            r.highBytes += n;
            for (const std::size_t p : kSingleBytePages) {
                r.fit[p] += static_cast<double>(n) * kWeights[p].fit[i];
                r.lower[p] += n * kWeights[p].lower[i];
                r.upper[p] += n * kWeights[p].upper[i];
            }
        }
    }
    return r;
}

namespace {

// What each of U+0400..U+047F (a two-byte sequence beginning with 0xD0 or 0xD1, at index
// (lead & 1) << 6 | (second & 0x3F)) adds to the UTF-8 reading, and its case.
struct CyrillicWeights {
    std::array<double, 128> weight{};
};

CyrillicWeights MakeCyrillicWeights() {
    CyrillicWeights w;
    const CodePageInfo& utf8 = InfoOf(CodePage::Utf8);
    for (std::size_t i = 0; i < 128; ++i) {
        const auto c = static_cast<char32_t>(0x0400 + i);
        const std::uint8_t b = RussianLetterByte(c);
        w.weight[i] = b ? LetterWeight(kWinTable[b]) : utf8.otherWeight;
    }
    return w;
}

}  // namespace

std::optional<double> Utf8ReadingScore(const std::uint8_t* sample, std::size_t size) {
    if (size > kDetectionSample) size = kDetectionSample;
    static const CyrillicWeights kCyrillic = MakeCyrillicWeights();
    const CodePageInfo& utf8 = InfoOf(CodePage::Utf8);
    const std::string_view text(reinterpret_cast<const char*>(sample), size);
    // Counted first and weighed after: the pass stays as cheap as the check alone.
    std::array<std::uint32_t, 128> cyrillic{};
    std::uint32_t common = 0, other = 0;
    for (std::size_t i = 0; i < size;) {
        const std::uint8_t b = sample[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        // Cyrillic letters, nearly every character of a Russian text above ASCII, at once.
        if ((b | 1) == 0xD1 && i + 1 < size && (sample[i + 1] & 0xC0) == 0x80) {
            ++cyrillic[static_cast<std::size_t>((b & 1) << 6 | (sample[i + 1] & 0x3F))];
            i += 2;
            continue;
        }
        const int length = Utf8SequenceLength(sample + i, size - i);
        if (length == 0) return std::nullopt;
        if (length < 0) break;  // cut short by the end of the sample
        ++(Common(DecodeUtf8(text, i).codePoint) ? common : other);
        i += static_cast<std::size_t>(length);
    }
    std::uint32_t multiByte = common + other;
    double score = utf8.signWeight * common + utf8.otherWeight * other;
    for (std::size_t k = 0; k < 128; ++k) {
        multiByte += cyrillic[k];
        score += kCyrillic.weight[k] * cyrillic[k];
    }
    if (multiByte == 0) return std::nullopt;
    return score;
}

}  // namespace tallix
