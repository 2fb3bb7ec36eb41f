#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/file_system.h"
#include "core/result.h"
#include "core/wakeups.h"

namespace tallix {

/// What a thread does while it waits in a run: counts a pending chunk of a long file (false when
/// there was none), and tells when the run is ending.
class WhileWaiting {
  public:
    virtual ~WhileWaiting() = default;
    virtual bool HelpOnce() = 0;
    virtual bool Stopping() const = 0;
};

/// The files the threads of a run hold open, and what an open does that finds no descriptor
/// left (Status::noDescriptor): while other threads hold files it waits for one of them to close
/// and tries again, so that a run counts every file that one thread alone would count under the
/// same limit of open files. With none held the error stands, as it would for one thread alone.
class DescriptorLimit {
  public:
    explicit DescriptorLimit(Wakeups& wakeups) : wakeups_(wakeups) {}

    /// FileSystem::OpenListed, waiting for a close where there is no descriptor left (counting
    /// chunks meanwhile through `waiting`). A file it opened must be told to Closed once closed.
    Result<std::unique_ptr<ByteSource>> Open(FileSystem& fs, const FolderEntry& entry,
                                             WhileWaiting& waiting);
    /// A file opened through Open was closed.
    void Closed();

  private:
    bool WaitForClose(WhileWaiting& waiting);

    Wakeups& wakeups_;
    std::atomic<std::size_t> held_{0};      // files held open, or being opened
    std::atomic<std::uint64_t> opens_{0};   // files opened in this run
    std::atomic<std::uint64_t> closes_{0};  // files closed while some thread waited
    std::atomic<int> waiters_{0};           // threads in WaitForClose
};

}  // namespace tallix
