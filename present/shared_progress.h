#pragma once

#include <atomic>
#include <cstdint>

#include "core/progress.h"

namespace tallix {

/// The progress of a run that counts on another thread: the run's thread reports to it as to any
/// ProgressSink, and the interface thread reads the last report when it redraws. Reports cost one
/// relaxed atomic store each, and nothing waits.
class SharedProgress final : public ProgressSink {
  public:
    /// The last range and position reported; `reported` is false until the first report.
    struct Position {
        bool reported = false;
        std::int64_t min = 0;
        std::int64_t max = 0;
        std::int64_t value = 0;
    };

    void SetMax(std::int64_t max) override;
    void SetMin(std::int64_t min) override;
    void SetValue(std::int64_t value) override;

    /// Forgets every report (before a run starts).
    void Reset();
    /// The last report. A read that falls between the reports of two files may pair the range of
    /// one with the position of the other; BarStep keeps such a mix within the bar.
    Position Read() const;

  private:
    std::atomic<std::int64_t> min_{0};
    std::atomic<std::int64_t> max_{0};
    std::atomic<std::int64_t> value_{0};
    std::atomic<bool> reported_{false};
};

/// Where a bar of `steps` steps stands for `p`: 0 before any report, the share of the range
/// otherwise (clamped to it); an empty range is full, since an empty file is read as soon as it is
/// opened.
int BarStep(const SharedProgress::Position& p, int steps);

}  // namespace tallix
