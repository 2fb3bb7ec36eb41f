#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "core/aligned_buffer.h"
#include "core/count_loop.h"
#include "core/file_system.h"
#include "core/progress.h"
#include "core/result.h"
#include "core/scanner.h"
#include "core/stop_flag.h"
#include "core/wakeups.h"

namespace tallix {

/// What a thread counts chunks with, kept from one chunk to the next.
struct ChunkTools {
    CountLoop loop;
    AlignedBuffer buffer;  // made for the first chunk
    /// The table of open files the thread's descriptors lie in: 0 for the one the process's
    /// threads share, a number of its own for a thread with its own table
    /// (FileSystem::OwnDescriptorsForThread).
    unsigned descriptors = 0;
    /// The last file of another table that this thread could not open again (its job's number):
    /// it leaves that file's chunks to the others.
    std::uint64_t unreadableJob = 0;
};

/// Opens the file of a chunked count again, for a thread of another table of open files.
using OpenAgain = std::function<Result<std::unique_ptr<ByteSource>>()>;

/// Long files counted in chunks by several threads at once. The thread that opened a long file
/// puts its chunks up (Count) and counts them itself; any other thread of the run takes one
/// whenever it calls HelpOnce. Each chunk is read with ReadAt and counted by a CountLoop begun at
/// the chunk's start; the byte counts of the chunks add up to those of the file.
class ChunkBoard {
  public:
    ChunkBoard(std::int64_t chunkBytes, const StopFlag* stop, Wakeups& wakeups)
        : chunkBytes_(chunkBytes < 1 ? 1 : chunkBytes), stop_(stop), wakeups_(wakeups) {}

    /// Whether a file of `length` exact bytes is counted in chunks.
    bool Chunked(std::int64_t length) const { return length > chunkBytes_; }

    /// What FileScanner::Scan gives for `file` (open, of exact length, not yet read; identity
    /// not set), its chunks counted by this thread and by those that help meanwhile. The code
    /// page is judged on the first block as the scanner judges it. With `progress` this thread
    /// counts no chunk: it follows the bytes counted on it, and ends at the file's range and its
    /// end, while the helpers count. The stop flag ends
    /// the count within a block's work with the error kStoppedText. `file` lies in the table of
    /// `tools`; a thread of another table reads the file through `openAgain`, when that gives
    /// a source of the same file (its Identity), and leaves the chunks to the others if not.
    Result<FileScan> Count(ByteSource& file, bool autoCode, CodePage page, ChunkTools& tools,
                           ProgressSink* progress, OpenAgain openAgain = {});
    /// Counts one chunk put up by any thread, if there is one that `tools` can read; false when
    /// none waits.
    bool HelpOnce(ChunkTools& tools);

  private:
    struct Job;
    using JobPtr = std::shared_ptr<Job>;
    struct Taken {
        JobPtr job;
        std::int64_t chunk = 0;
        std::unique_ptr<ByteSource> own;  // the file opened again, when it lies in another table
    };

    // With `lock` held: takes the next chunk of the first pending file that `tools` can read,
    // opening a file of another table again meanwhile without the lock. Empty when there is none.
    std::optional<Taken> Take(std::unique_lock<std::mutex>& lock, ChunkTools& tools);
    void CountTaken(Taken& taken, ChunkTools& tools);
    Status CountChunk(Job& job, ByteSource& source, std::int64_t chunk, ChunkTools& tools);

    std::int64_t chunkBytes_;
    const StopFlag* stop_;
    Wakeups& wakeups_;
    std::mutex m_;
    std::uint64_t jobs_ = 0;                    // files put up so far, numbering them from 1
    std::deque<JobPtr> pending_;                // files with chunks not yet taken
    std::atomic<std::size_t> pendingCount_{0};  // pending_.size(), read without the lock
};

}  // namespace tallix
