#pragma once

#include <chrono>
#include <cstdint>

#include "core/progress.h"

class QProgressBar;

namespace tallix {

/// Shows the scanner's progress (in bytes) on a progress bar while a run holds the interface
/// thread. The bar is set, and the window given a chance to repaint, only when the bar's drawn
/// position (its pixel) changes and at most once per `minInterval`; following a file thus costs
/// next to nothing beside reading it. Events of user input stay queued meanwhile.
class ProgressBarSink final : public ProgressSink {
  public:
    /// Steps of the bar's own range; the byte positions are mapped onto it.
    static constexpr int kBarSteps = 10000;

    explicit ProgressBarSink(
        QProgressBar* bar, std::chrono::milliseconds minInterval = std::chrono::milliseconds(100));

    void SetMax(std::int64_t max) override;
    void SetMin(std::int64_t min) override;
    void SetValue(std::int64_t value) override;

    /// Draws the last position now, whatever the interval (the end of a run).
    void Flush();
    /// How often the bar was actually set: for tests and benchmarks.
    int Repaints() const { return repaints_; }

  private:
    int PixelOf(std::int64_t value) const;
    int StepOf(std::int64_t value) const;
    void Paint();

    QProgressBar* bar_;
    std::chrono::steady_clock::duration minInterval_;
    std::chrono::steady_clock::time_point lastPaint_{};
    std::int64_t min_ = 0;
    std::int64_t max_ = 0;
    std::int64_t value_ = 0;
    int drawnPixel_ = -1;
    int repaints_ = 0;
};

}  // namespace tallix
