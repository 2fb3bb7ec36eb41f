#pragma once

#include <chrono>
#include <functional>

#include "core/stop_flag.h"

class QThread;

namespace tallix {

/// Runs a piece of work (a count) on a thread of its own while the interface thread keeps its
/// event loop going: the window repaints, timers fire and the window can be closed, but user
/// input is dropped (UserInputBlocker) for as long as the work runs. One piece at a time.
class BackgroundRun final {
  public:
    BackgroundRun() = default;
    BackgroundRun(const BackgroundRun&) = delete;
    BackgroundRun& operator=(const BackgroundRun&) = delete;
    ~BackgroundRun();

    /// Runs `work` on a new thread and returns once it has returned, calling `tick` on the calling
    /// thread every `interval` meanwhile. `work` should look at Stop() and end soon once it is set.
    /// When the application quits in the meantime the flag is set and the work waited for. What
    /// `work` throws (std::bad_alloc) is thrown again from here once its thread has ended, so a
    /// caller that keeps its state in objects of its scope is left as before the call.
    void Exec(std::function<void()> work, const std::function<void()>& tick,
              std::chrono::milliseconds interval);
    /// While Exec runs (from an event handler): sets the stop flag and waits until the work has
    /// returned. Exec itself returns once the handler has.
    void StopAndWait();
    /// True while Exec runs.
    bool Active() const { return thread_ != nullptr; }
    /// The flag handed to the work; cleared when Exec starts.
    const StopFlag& Stop() const { return stop_; }

  private:
    StopFlag stop_;
    QThread* thread_ = nullptr;
};

}  // namespace tallix
