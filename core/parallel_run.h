#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/file_system.h"
#include "core/run_count.h"
#include "core/stats_state.h"

namespace tallix {

/// How a parallel run divides its work. The defaults suit real runs; tests make them small.
struct ParallelLimits {
    /// A file longer than this is counted in chunks of this many bytes by all threads at once.
    std::int64_t chunkBytes = std::int64_t{8} << 20;
    /// Entries handed out beyond the first one not yet merged; 0 means 256 per thread. This
    /// bounds the memory of a run whatever the number of files.
    std::size_t filesInFlight = 0;
    /// Threads that open and read the files of a folder; the others count only chunks of long
    /// files. 0 means every thread, as real runs have it. Each of them holds one file open at a
    /// time, a long one until its chunks are counted: this bounds the descriptors of a run.
    std::size_t fileWorkers = 0;
};

/// Counts the files of a run on `jobs` threads, the run's own among them, with exactly the
/// results of the one-thread run. The threads claim batches of consecutive entries
/// (BatchClaims), each reads its files whole (FileScanner) into totals of its own, and the
/// batches are merged in the run's order once each (OrderedMerge). A file longer than
/// ParallelLimits::chunkBytes is cut into chunks that all threads count side by side
/// (ChunkBoard). Each file is opened once, and again by a thread that helps with its chunks from
/// another table of open files (FileSystem::OwnDescriptorsForThread); an open that finds no
/// descriptor left waits for another thread's file to close (DescriptorLimit).
/// The FileSystem must allow OpenListed from several threads at once and ReadAt on one
/// ByteSource from several threads at once (PosixFileSystem does).
class ParallelFileCounter final : public FileCounter {
  public:
    ParallelFileCounter(FileSystem& fs, unsigned jobs, ParallelLimits limits = {});

    /// A long file is counted in chunks by all the threads, a short one on this thread.
    Result<FileScan> ScanOne(const CodePageChoice& choice, const FolderEntry& file,
                             ProgressSink* progress, const StopFlag* stop) override;
    /// A worker that ran out of memory (std::bad_alloc) makes this call throw the same once
    /// every thread has ended, as a one-thread run would.
    bool CountEntries(StatsState& st, std::vector<FileRecord>& files, RunObserver* observer,
                      const StopFlag* stop) override;

  private:
    FileSystem& fs_;
    unsigned jobs_;
    ParallelLimits limits_;
};

/// The run of the start button (RunCount) with the files counted on `jobs` threads. The outcome
/// and the statistics are the same as those of RunCount; jobs <= 1 is RunCount itself.
RunOutcome RunCountParallel(StatsState& st, FileSystem& fs, unsigned jobs,
                            RunObserver* observer = nullptr, ParallelLimits limits = {});

/// RunListed with the files counted on `jobs` threads; jobs <= 1 reads them one after another.
RunOutcome RunListedParallel(StatsState& st, std::vector<FolderEntry> entries, bool singleFile,
                             FileSystem& fs, unsigned jobs, RunObserver* observer = nullptr,
                             ParallelLimits limits = {});

}  // namespace tallix
