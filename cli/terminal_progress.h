#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/progress.h"
#include "core/run_count.h"

namespace tallix::cli {

/// A one-line progress bar on standard error. It appears only when enabled (standard error is a
/// terminal) and the run has lasted half a second, is redrawn at most ten times a second, and is
/// erased by Finish. Called from one thread at a time (the run tells its files in order).
class TerminalProgress final : public RunObserver, public ProgressSink {
  public:
    explicit TerminalProgress(bool enabled);
    ~TerminalProgress() override { Finish(); }
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    /// The flag that stops the run this object follows (handed to the run through Stop()).
    void SetStop(const StopFlag* stop) { stop_ = stop; }
    const StopFlag* Stop() override { return stop_; }

    void RunStarted() override;
    void FileStarting(const std::string& path, std::size_t index, std::size_t count) override;
    ProgressSink* Progress() override { return enabled_ ? this : nullptr; }

    void SetMax(std::int64_t max) override;
    void SetMin(std::int64_t) override {}
    void SetValue(std::int64_t value) override;

    /// Removes the bar, if one was drawn.
    void Finish();

  private:
    void MaybeDraw();

    using Clock = std::chrono::steady_clock;
    bool enabled_;
    const StopFlag* stop_ = nullptr;
    bool drawn_ = false;
    Clock::time_point start_;
    Clock::time_point lastDraw_;
    std::size_t index_ = 0, count_ = 1;
    std::int64_t max_ = 0, value_ = 0;
};

}  // namespace tallix::cli
