/*
 * Turns byte positions into bar steps and those into pixels, and repaints only when the pixel has
 * changed and the interval has passed. SetValue records each position even when it draws nothing,
 * so that Flush can show the last one.
 */
#include "present/progress_bar_sink.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <algorithm>

namespace tallix {

ProgressBarSink::ProgressBarSink(QProgressBar* bar, std::chrono::milliseconds minInterval)
    : bar_(bar), minInterval_(minInterval) {
    bar_->setRange(0, kBarSteps);
}

void ProgressBarSink::SetMax(std::int64_t max) { max_ = max; }
void ProgressBarSink::SetMin(std::int64_t min) { min_ = min; }

int ProgressBarSink::StepOf(std::int64_t value) const {
    if (max_ <= min_) return kBarSteps;  // an empty file is read as soon as it is opened
    const std::int64_t v = std::clamp(value, min_, max_) - min_;
    // Multiplying as double avoids integer overflow on huge sizes. Position 250 of 0 to 1000 gives
    // step 2500, which PixelOf puts at pixel 75 of a 300 pixel bar.
    return static_cast<int>(static_cast<double>(v) * kBarSteps / static_cast<double>(max_ - min_));
}

int ProgressBarSink::PixelOf(std::int64_t value) const {
    return static_cast<int>(static_cast<std::int64_t>(StepOf(value)) * std::max(1, bar_->width()) /
                            kBarSteps);
}

void ProgressBarSink::SetValue(std::int64_t value) {
    value_ = value;
    const int pixel = PixelOf(value);
    if (pixel == drawnPixel_) return;
    const auto now = std::chrono::steady_clock::now();
    // A drawnPixel_ of -1 means nothing is drawn yet, so the first position skips the wait.
    if (drawnPixel_ >= 0 && now - lastPaint_ < minInterval_) return;
    lastPaint_ = now;
    drawnPixel_ = pixel;
    Paint();
}

void ProgressBarSink::Flush() {
    drawnPixel_ = PixelOf(value_);
    lastPaint_ = std::chrono::steady_clock::now();
    Paint();
}

void ProgressBarSink::Paint() {
    ++repaints_;
    bar_->setValue(StepOf(value_));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace tallix
