#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/byte_histogram.h"
#include "core/code_page.h"

namespace tallix {

/// How well a sample reads as Russian text in each single-byte page, from its byte counts: per
/// page, at the index of its CodePage (nothing at UTF-8's), the fit of its bytes above 127 with
/// the weights of the page's row (see CodePageInfo) and its small and capital letters. A page's
/// score is its fit less its case breaks' weight; a case break takes a small and a capital letter
/// of its own, so the score lies between Lowest and the fit.
struct ReadingScores {
    std::array<double, kCodePageCount> fit{};
    std::array<std::uint64_t, kCodePageCount> lower{};
    std::array<std::uint64_t, kCodePageCount> upper{};
    std::uint64_t highBytes = 0;  ///< bytes above 127: what the scores are made of

    /// The score of `page` with `caseBreaks` case breaks.
    double Score(CodePage page, std::size_t caseBreaks) const {
        return fit[Index(page)] - InfoOf(page).caseBreakWeight * static_cast<double>(caseBreaks);
    }
    /// The lowest score `page` can have: with as many case breaks as its letters allow.
    double Lowest(CodePage page) const {
        const std::size_t p = Index(page);
        return Score(page, static_cast<std::size_t>(lower[p] < upper[p] ? lower[p] : upper[p]));
    }
    /// The highest: with none.
    double Highest(CodePage page) const { return fit[Index(page)]; }

  private:
    static std::size_t Index(CodePage page) { return static_cast<std::size_t>(page); }
};

/// The scores of a sample from its byte counts (of at most its first 10000 bytes). Each sum adds
/// its terms in byte order.
ReadingScores ReadingScoresOf(const ByteCounts& sampleCounts);

/// The score of a sample read as UTF-8, on the same scale: each complete multi-byte character
/// adds what its byte adds to the code page 1251 reading (a Russian letter the log of its share,
/// another Cyrillic letter UTF-8's otherWeight), a character common in Russian and English texts
/// or a pictograph the signWeight, anything else the otherWeight. Its case breaks are not
/// weighed: a UTF-8 character is what it is, where a single-byte page's case breaks are what a
/// wrong page makes of a text. Of the first min(size, 10000) bytes; a sequence cut short by their
/// end is not looked at. Nothing when IsUtf8Sample refuses the sample: the one pass over it both
/// judges and scores it.
std::optional<double> Utf8ReadingScore(const std::uint8_t* sample, std::size_t size);

}  // namespace tallix
