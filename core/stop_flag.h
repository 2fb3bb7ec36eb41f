#pragma once

#include <atomic>

namespace tallix {

/// The error text of a run, or of a file, that ended because a stop was asked for.
inline constexpr const char* kStoppedText = "the run was stopped";

/// Asks a run to end early. Request() may be called from any thread, and from a signal handler
/// (the flag is a lock-free atomic). A run that is given the flag looks at it before every file and
/// every block it reads, so it ends within one block's work per thread once the flag is set; it
/// then reports itself stopped and changes none of the results (see RunOutcome::stopped).
class StopFlag {
  public:
    void Request() noexcept { requested_.store(true, std::memory_order_relaxed); }
    bool Requested() const noexcept { return requested_.load(std::memory_order_relaxed); }
    /// Makes the flag usable for another run.
    void Clear() noexcept { requested_.store(false, std::memory_order_relaxed); }

  private:
    static_assert(std::atomic<bool>::is_always_lock_free);
    std::atomic<bool> requested_{false};
};

/// True when `stop` is given and set.
inline bool StopRequested(const StopFlag* stop) noexcept { return stop && stop->Requested(); }

}  // namespace tallix
