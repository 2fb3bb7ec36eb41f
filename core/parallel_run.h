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
    /// Files read ahead of the one whose counts are applied next; 0 means 64 per thread.
    /// This bounds the memory of a run whatever the number of files.
    std::size_t filesInFlight = 0;
    /// Files longer than chunkBytes that are held open at once while their chunks are counted;
    /// 0 means one per thread. With the one file each worker reads, this bounds the descriptors
    /// of a run.
    std::size_t chunkedFilesOpen = 0;
    /// Threads that open and read the files of a folder; the others count only chunks of long
    /// files. 0 means every thread. Many small files are read fastest by fewer threads than a
    /// long file is (the kernel's table of open files is shared by all of them).
    std::size_t fileWorkers = 0;
};

/// Counts the files of a run on worker threads while the run applies their counts in the
/// run's order on its own thread, so that totals, records and record files, ties included, are
/// exactly those of the one-thread run. Small files are read whole by one worker each (through
/// FileScanner); a file longer than ParallelLimits::chunkBytes is cut into chunks that all workers
/// count side by side (ReadAt) and whose byte counts are then added up. Each file is opened once;
/// an open that finds no descriptor left (Status::noDescriptor) while the workers hold other
/// files waits for one of them to close and tries again, so that a run counts every file that
/// one thread alone would count under the same limit of open files.
/// The FileSystem must allow OpenListed from several threads at once and ReadAt on one
/// ByteSource from several threads at once (PosixFileSystem does).
class ParallelFileCounter final : public FileCounter {
  public:
    ParallelFileCounter(FileSystem& fs, unsigned jobs, ParallelLimits limits = {});
    ~ParallelFileCounter() override;
    ParallelFileCounter(const ParallelFileCounter&) = delete;
    ParallelFileCounter& operator=(const ParallelFileCounter&) = delete;

    /// Starts the workers on the RegularFile entries of `files`; the code page choice is taken
    /// from `st` now. Once `stop` is set the workers take no more files, and the file Count waits
    /// for ends with kStoppedText within a block's work.
    void Begin(const StatsState& st, const std::vector<FolderEntry>& files,
               const StopFlag* stop) override;
    /// Stops the workers and waits for them; quick once the stop flag is set.
    void End() override;
    /// Waits for the index-th file of Begin and gives its scan. Indexes
    /// must come in order 0, 1, 2, ... with the entries of Begin; any other call (or a run
    /// without workers) reads the file right here. While a chunked file is being counted,
    /// `progress` follows its bytes; every counted file ends with its range and its end on
    /// `progress`, as CountFile leaves them.
    /// A worker that ran out of memory (std::bad_alloc) makes this call throw the same, as
    /// FileScanner::Scan on this thread would.
    Result<FileScan> Scan(const StatsState& st, std::size_t index, const FolderEntry& file,
                          ProgressSink* progress) override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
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
