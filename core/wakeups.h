#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tallix {

/// Where the threads of a run wait for one another, which they seldom do: for a chunk of a long
/// file to be counted, a descriptor to be closed, or the batches before theirs to be merged.
/// Whatever may let a waiter go on calls Notify, which costs one atomic addition while nobody
/// waits. A waiter takes Seen() before it looks at what it waits for, and waits only if that
/// did not change meanwhile, so that no Notify between the look and the wait is missed.
class Wakeups {
  public:
    std::uint64_t Seen() const { return generation_.load(); }

    void Notify() {
        generation_.fetch_add(1);
        if (waiters_.load() > 0) {
            std::lock_guard lock(m_);
            cv_.notify_all();
        }
    }

    /// Returns after a Notify that came after `seen` was taken, or after `timeout`.
    void Wait(std::uint64_t seen, std::chrono::milliseconds timeout) {
        std::unique_lock lock(m_);
        waiters_.fetch_add(1);
        if (generation_.load() == seen) cv_.wait_for(lock, timeout);
        waiters_.fetch_sub(1);
    }

  private:
    std::atomic<std::uint64_t> generation_{0};
    std::atomic<int> waiters_{0};
    std::mutex m_;
    std::condition_variable cv_;
};

}  // namespace tallix
