/*
 * Draws the bar from the run's callbacks. FileStarting says which file is being read and clears
 * the position within it, SetMax and SetValue supply that position, and MaybeDraw decides by the
 * clock whether anything is written. Finish erases the bar and the destructor calls it too.
 */
#include "cli/terminal_progress.h"

#include <algorithm>
#include <cstdio>

namespace tallix::cli {

namespace {
constexpr auto kQuietStart = std::chrono::milliseconds(500);
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
constexpr int kBarWidth = 30;
}  // namespace

TerminalProgress::TerminalProgress(bool enabled)
    : enabled_(enabled), start_(Clock::now()), lastDraw_(start_) {}

void TerminalProgress::RunStarted() { start_ = lastDraw_ = Clock::now(); }

void TerminalProgress::FileStarting(const std::string&, std::size_t index, std::size_t count) {
    index_ = index;
    // At least 1, because MaybeDraw divides by it.
    count_ = std::max<std::size_t>(count, 1);
    max_ = value_ = 0;
    MaybeDraw();
}

void TerminalProgress::SetMax(std::int64_t max) {
    max_ = max;
    value_ = 0;
}

void TerminalProgress::SetValue(std::int64_t value) {
    value_ = value;
    MaybeDraw();
}

void TerminalProgress::MaybeDraw() {
    if (!enabled_) return;
    const auto now = Clock::now();
    // Until the first draw lastDraw_ equals start_, so only the longer quiet start matters for it.
    if (now - start_ < kQuietStart || now - lastDraw_ < kRedrawEvery) return;
    lastDraw_ = now;
    const double inFile =
        max_ > 0 ? std::clamp(static_cast<double>(value_) / static_cast<double>(max_), 0.0, 1.0)
                 : 0.0;
    // With index 1 of 4 files and the current one half read, done is 1.5 / 4 = 0.375: 11 of the 30
    // cells are filled and 37% is shown.
    const double done = (static_cast<double>(index_) + inFile) / static_cast<double>(count_);
    const int filled = static_cast<int>(done * kBarWidth);
    std::string line = "\r[";
    line.append(static_cast<std::size_t>(filled), '#');
    line.append(static_cast<std::size_t>(kBarWidth - filled), '.');
    line += "] " + std::to_string(static_cast<int>(done * 100)) + "%";
    if (count_ > 1) line += "  file " + std::to_string(index_ + 1) + "/" + std::to_string(count_);
    // The line is drawn over the old one after a carriage return; this sequence clears what a
    // longer old line leaves behind.
    line += "\x1b[K";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    drawn_ = true;
}

void TerminalProgress::Finish() {
    // Without a drawn bar no control codes reach standard error, and a second call does nothing.
    if (!drawn_) return;
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
    drawn_ = false;
}

}  // namespace tallix::cli
