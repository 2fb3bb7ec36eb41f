#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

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
};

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
    /// the count within a block's work with the error kStoppedText.
    Result<FileScan> Count(ByteSource& file, bool autoCode, CodePage page, ChunkTools& tools,
                           ProgressSink* progress);
    /// Counts one chunk put up by any thread, if there is one; false when none waits.
    bool HelpOnce(ChunkTools& tools);

  private:
    struct Job;
    using JobPtr = std::shared_ptr<Job>;

    // With the lock held and a chunk pending: takes the next one.
    std::pair<JobPtr, std::int64_t> TakeChunk();
    void CountTaken(const JobPtr& job, std::int64_t chunk, ChunkTools& tools);
    Status CountChunk(Job& job, std::int64_t chunk, ChunkTools& tools);

    std::int64_t chunkBytes_;
    const StopFlag* stop_;
    Wakeups& wakeups_;
    std::mutex m_;
    std::deque<JobPtr> pending_;                // files with chunks not yet taken
    std::atomic<std::size_t> pendingCount_{0};  // pending_.size(), read without the lock
};

}  // namespace tallix
