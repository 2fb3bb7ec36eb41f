/*
 * Passes progress from a counting thread to a reader through separate relaxed atomics, and turns a
 * copy of them into a bar position.
 */
#include "present/shared_progress.h"

#include <algorithm>

namespace tallix {

void SharedProgress::SetMax(std::int64_t max) {
    max_.store(max, std::memory_order_relaxed);
    reported_.store(true, std::memory_order_relaxed);
}

void SharedProgress::SetMin(std::int64_t min) {
    min_.store(min, std::memory_order_relaxed);
    reported_.store(true, std::memory_order_relaxed);
}

void SharedProgress::SetValue(std::int64_t value) {
    value_.store(value, std::memory_order_relaxed);
    reported_.store(true, std::memory_order_relaxed);
}

void SharedProgress::Reset() {
    reported_.store(false, std::memory_order_relaxed);
    min_.store(0, std::memory_order_relaxed);
    max_.store(0, std::memory_order_relaxed);
    value_.store(0, std::memory_order_relaxed);
}

SharedProgress::Position SharedProgress::Read() const {
    Position p;
    p.reported = reported_.load(std::memory_order_relaxed);
    p.min = min_.load(std::memory_order_relaxed);
    p.max = max_.load(std::memory_order_relaxed);
    p.value = value_.load(std::memory_order_relaxed);
    return p;
}

int BarStep(const SharedProgress::Position& p, int steps) {
    if (!p.reported) return 0;
    // Also keeps the divisor below from being zero and gives clamp the ordered bounds it requires.
    if (p.max <= p.min) return steps;
    const std::int64_t v = std::clamp(p.value, p.min, p.max) - p.min;
    // Range 0 to 200, value 50 and 10 steps give 2.5, cut to 2. The product is formed in double
    // because v * steps could overflow 64 bits.
    return static_cast<int>(static_cast<double>(v) * steps / static_cast<double>(p.max - p.min));
}

}  // namespace tallix
