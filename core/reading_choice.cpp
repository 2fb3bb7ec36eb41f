#include "core/reading_choice.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/detection.h"
#include "core/reading_plausibility.h"
#include "core/reading_scores.h"

namespace tallix {

double ClearMargin(std::uint64_t highBytes) {
    return std::max(8.0, std::sqrt(static_cast<double>(highBytes)));
}

namespace {

// A sample's scores, with its case breaks counted only once a decision needs them.
class Scores {
  public:
    Scores(const std::uint8_t* sample, std::size_t size, const ByteCounts& counts)
        : sample_(sample), size_(size), scores_(ReadingScoresOf(counts)) {}

    const ReadingScores& bounds() const { return scores_; }
    std::uint64_t highBytes() const { return scores_.highBytes; }
    double Exact(CodePage page) {
        if (!breaks_) breaks_ = CaseBreaksOf(sample_, size_);
        return scores_.Score(page, (*breaks_)[static_cast<std::size_t>(page)]);
    }
    // The single-byte page other than `page` with the highest exact score.
    CodePage BestOther(CodePage page) {
        std::optional<CodePage> best;
        double bestScore = 0.0;
        for (const CodePageInfo& info : kCodePages) {
            if (!IsSingleByte(info) || info.page == page) continue;
            const double s = Exact(info.page);
            if (!best || s > bestScore) best = info.page, bestScore = s;
        }
        return *best;
    }

  private:
    const std::uint8_t* sample_;
    std::size_t size_;
    ReadingScores scores_;
    std::optional<CaseBreaks> breaks_;
};

// Whether `page` reads better than every other single-byte page by `need`.
bool LeadsBy(Scores& s, CodePage page, double need) {
    const ReadingScores& b = s.bounds();
    bool settled = true;
    for (const CodePageInfo& info : kCodePages) {
        if (!IsSingleByte(info) || info.page == page) continue;
        if (b.Highest(page) - b.Lowest(info.page) < need) return false;  // cannot lead
        if (b.Lowest(page) - b.Highest(info.page) < need) settled = false;
    }
    if (settled) return true;
    const double own = s.Exact(page);
    for (const CodePageInfo& info : kCodePages) {
        if (!IsSingleByte(info) || info.page == page) continue;
        if (own - s.Exact(info.page) < need) return false;
    }
    return true;
}

// The evidence of a single-byte page: exact where it is not clear from the bounds.
ReadingEvidence SingleByteEvidence(Scores& s, CodePage page) {
    const ReadingScores& b = s.bounds();
    const double need = ClearMargin(s.highBytes());
    ReadingEvidence e;
    e.page = page;
    // The bounds settle it when the page's lowest score leads every other's highest by `need`.
    std::optional<CodePage> highestOther;
    for (const CodePageInfo& info : kCodePages) {
        if (!IsSingleByte(info) || info.page == page) continue;
        if (!highestOther || b.Highest(info.page) > b.Highest(*highestOther))
            highestOther = info.page;
    }
    const double bound = b.Lowest(page) - b.Highest(*highestOther);
    if (bound >= need) {
        e.runnerUp = *highestOther;
        e.margin = bound;
        return e;
    }
    e.runnerUp = s.BestOther(page);
    e.margin = s.Exact(page) - s.Exact(e.runnerUp);
    e.ambiguous = e.margin < need;
    return e;
}

}  // namespace

ReadingEvidence ChooseReading(const std::uint8_t* sample, std::size_t size,
                              const ByteCounts& sampleCounts) {
    bool highBytes = false;  // without them the sample is ASCII: Dos by the written rule
    for (int b = 128; b < 256 && !highBytes; ++b) highBytes = sampleCounts[b] != 0;
    if (!highBytes) return {};
    Scores s(sample, size, sampleCounts);
    const std::uint64_t n = s.highBytes();
    CodePage single = IsDosCounts(sampleCounts) ? CodePage::Dos : CodePage::Win;
    for (const CodePageInfo& info : kCodePages) {
        if (info.role != DetectionRole::ClearFit) continue;
        // A text that fits no reading is left to the written rule.
        const double leastFit = kLeastFitPerByte * static_cast<double>(n);
        if (s.bounds().Highest(info.page) < leastFit) continue;
        if (!LeadsBy(s, info.page, ClearMargin(n))) continue;
        if (s.Exact(info.page) < leastFit) continue;
        single = info.page;
        break;
    }
    const HighByteTable& shape = *InfoOf(single).highBytes;
    const std::optional<double> utf8 = Utf8ReadingScore(sample, size);  // IsUtf8Sample's pass
    if (utf8 && Utf8ReadingWins(sample, size, sampleCounts, shape)) {
        ReadingEvidence e;
        e.page = CodePage::Utf8;
        e.runnerUp = single;
        // The single-byte page's highest score bounds the margin from below, mostly clearly.
        e.margin = *utf8 - s.bounds().Highest(single);
        if (e.margin < ClearMargin(n)) {
            e.margin = *utf8 - s.Exact(single);
            e.ambiguous = e.margin < ClearMargin(n);
        }
        return e;
    }
    return SingleByteEvidence(s, single);
}

ReadingEvidence DetectReading(const std::uint8_t* sample, std::size_t size) {
    ByteCounts counts{};
    CountBytesReference(sample, size < kDetectionSample ? size : kDetectionSample, counts);
    return ChooseReading(sample, size, counts);
}

}  // namespace tallix
