#include "core/descriptor_limit.h"

#include <chrono>

namespace tallix {

namespace {
// A close is told at once; the timeout only bounds what a missed one would cost.
constexpr auto kCloseWait = std::chrono::milliseconds(20);
}  // namespace

Result<std::unique_ptr<ByteSource>> DescriptorLimit::Open(FileSystem& fs, const FolderEntry& entry,
                                                          WhileWaiting& waiting) {
    // The error stands once two tries in a row found none held and no other open came between.
    bool noneHeld = false;         // the last try found none held
    std::uint64_t noneHeldAt = 0;  // opens_ then
    for (;;) {
        held_.fetch_add(1);
        auto opened = fs.OpenListed(entry);
        if (opened) {
            opens_.fetch_add(1);
            return opened;
        }
        // An open that failed gives its place back; only the last place matters to the waiters.
        if (held_.fetch_sub(1) == 1 && waiters_.load() > 0) wakeups_.Notify();
        if (!opened.status().noDescriptor()) return opened;
        if (held_.load() == 0) {
            const std::uint64_t now = opens_.load();
            if (noneHeld && noneHeldAt == now) return opened;
            noneHeld = true;
            noneHeldAt = now;
            continue;
        }
        noneHeld = false;
        if (!WaitForClose(waiting)) return opened;
    }
}

void DescriptorLimit::Closed() {
    held_.fetch_sub(1);
    if (waiters_.load() == 0) return;
    closes_.fetch_add(1);
    wakeups_.Notify();
}

// Waits until a file is closed or none is held, counting pending chunks meanwhile (which
// closes their files sooner). False when the run stops.
bool DescriptorLimit::WaitForClose(WhileWaiting& waiting) {
    waiters_.fetch_add(1);
    const std::uint64_t seen = closes_.load();
    bool stopped = false;
    for (;;) {
        const std::uint64_t generation = wakeups_.Seen();
        if (waiting.Stopping()) {
            stopped = true;
            break;
        }
        if (closes_.load() != seen || held_.load() == 0) break;
        if (!waiting.HelpOnce()) wakeups_.Wait(generation, kCloseWait);
    }
    waiters_.fetch_sub(1);
    return !stopped;
}

}  // namespace tallix
