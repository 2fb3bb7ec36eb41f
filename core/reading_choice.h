#pragma once

#include <cstddef>
#include <cstdint>

#include "core/byte_histogram.h"
#include "core/code_page.h"

namespace tallix {

/// The page detection settled on for a sample, and how sure it is of it.
struct ReadingEvidence {
    CodePage page = CodePage::Dos;
    /// The reading next to it: for UTF-8 the single-byte page it would otherwise have been,
    /// for a single-byte page the other single-byte page that scores highest (see
    /// ReadingScores). For a sample without a byte above 127, which every page reads alike,
    /// Win beside Dos.
    CodePage runnerUp = CodePage::Win;
    /// The margin is below ClearMargin for the sample's bytes above 127.
    bool ambiguous = false;
    /// How much better `page` reads than `runnerUp`, in natural-log units (the difference of
    /// their scores; below 0 where the written Win/Dos rule chose the page that scores lower).
    /// Where the byte counts alone settle that the reading is clear, a lower bound.
    double margin = 0.0;
};

/// The margin a reading needs over the next one to be clear for a sample of `highBytes` bytes
/// above 127: 8 up to 64 such bytes, their square root beyond, as the difference between two
/// readings of a text that fits neither grows with it.
double ClearMargin(std::uint64_t highBytes);

/// How well a page of role ClearFit must read, on average per byte above 127, to be read rather
/// than the written rule's page: Russian text scores about -3.1 in its own page, random bytes
/// (whatever their range) about -6 or less in every page.
inline constexpr double kLeastFitPerByte = -5.0;

/// The code page of a sample and its evidence. Without a byte above 127: Dos. Otherwise the
/// single-byte page is that of the written rule (IsDosCounts: Dos or Win) unless a page of role
/// ClearFit (KOI8-R) reads better than every other single-byte page by at least ClearMargin and
/// scores at least kLeastFitPerByte per byte above 127; UTF-8 when IsUtf8Sample accepts the sample
/// and Utf8ReadingWins over that page. `sampleCounts` are the byte counts of the sample's first
/// min(size, 10000) bytes.
ReadingEvidence ChooseReading(const std::uint8_t* sample, std::size_t size,
                              const ByteCounts& sampleCounts);

/// The same, counting the bytes of the sample's first min(size, 10000) bytes itself.
ReadingEvidence DetectReading(const std::uint8_t* sample, std::size_t size);

}  // namespace tallix
