#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "tests/support/memory_file_system.h"

namespace tallix::testing {

/// Files of 'a' bytes in memory (PutLength, PutFolder) with a gate that can hold a run in the
/// middle: reads from `gateAtOffset` on of any file, or the open of file number `gateAtOpen`
/// (1-based) and those after it, wait until OpenGate(). Every read is counted. Safe for the
/// threads of a run.
class VirtualFiles final : public MemoryFileSystem {
  public:
    VirtualFiles() {
        beforeOpen = [this](const std::string&) {
            const int n = ++opens_;
            if (gateAtOpen > 0 && n >= gateAtOpen) Wait();
        };
        beforeRead = [this](std::int64_t offset, std::size_t) {
            ++reads;
            if (gateAtOffset >= 0 && offset >= gateAtOffset) Wait();
        };
    }

    std::int64_t gateAtOffset = -1;  ///< -1: reads never wait
    int gateAtOpen = 0;              ///< 0: opens never wait

    /// Lets every waiting and later read and open through.
    void OpenGate() {
        {
            std::lock_guard lock(m_);
            open_ = true;
        }
        opened_.notify_all();
    }
    /// True while some read or open waits at the gate.
    bool Held() const { return waiting_.load() > 0; }

    std::atomic<std::int64_t> reads{0};

  private:
    void Wait() {
        std::unique_lock lock(m_);
        ++waiting_;
        opened_.wait(lock, [this] { return open_; });
        --waiting_;
    }

    std::atomic<int> opens_{0};
    std::mutex m_;
    std::condition_variable opened_;
    bool open_ = false;
    std::atomic<int> waiting_{0};
};

}  // namespace tallix::testing
