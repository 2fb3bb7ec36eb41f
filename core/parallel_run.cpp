#include "core/parallel_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/batch_claims.h"
#include "core/chunked_files.h"
#include "core/descriptor_limit.h"
#include "core/ordered_merge.h"
#include "core/scanner.h"
#include "core/wakeups.h"

namespace tallix {

namespace {

constexpr std::size_t kFilesPerJob = 256;  // entries in flight per thread by default
constexpr std::size_t kMaxBatch = 16;      // entries claimed at once
constexpr auto kIdleWait = std::chrono::milliseconds(20);

// The first exception that ended a thread of the run (out of memory): an exception must not
// leave a thread, so it is kept and thrown again on the run's own thread once all have ended.
class Failure {
  public:
    void Catch() {
        {
            std::lock_guard lock(m_);
            if (!first_) first_ = std::current_exception();
        }
        failed_.store(true);
    }
    bool failed() const { return failed_.load(); }
    void RethrowIfAny() {
        if (first_) std::rethrow_exception(first_);
    }

  private:
    std::mutex m_;
    std::exception_ptr first_;
    std::atomic<bool> failed_{false};
};

// Threads started for a run, joined when it ends. A thread that cannot be started is left out:
// the run goes on with fewer.
class Threads {
  public:
    ~Threads() { Join(); }
    /// False when the thread could not be started.
    template <typename F>
    bool Start(F&& f) {
        try {
            threads_.emplace_back(std::forward<F>(f));
            return true;
        } catch (const std::system_error&) {
            return false;
        }
    }
    void Join() {
        for (std::thread& t : threads_) t.join();
        threads_.clear();
    }

  private:
    std::vector<std::thread> threads_;
};

// Holds the threads that read files until each one started has taken its own table of open
// files (or found it cannot): a table is a copy of the shared one as it is then, and would keep
// a file another thread had opened meanwhile, taking a descriptor of its own under the limit.
class OwnTables {
  public:
    void Taken() {
        std::lock_guard lock(m_);
        ++taken_;
        all_.notify_all();
    }
    void Started(std::size_t threads) {
        std::lock_guard lock(m_);
        started_ = threads;
        known_ = true;
        all_.notify_all();
    }
    void Wait() {
        std::unique_lock lock(m_);
        all_.wait(lock, [this] { return known_ && taken_ == started_; });
    }

  private:
    std::mutex m_;
    std::condition_variable all_;
    std::size_t taken_ = 0;
    std::size_t started_ = 0;
    bool known_ = false;
};

// Threads that only count chunks of long files, until told to end.
class ChunkHelpers {
  public:
    ChunkHelpers(ChunkBoard& board, Wakeups& wakeups, Failure& failure)
        : board_(board), wakeups_(wakeups), failure_(failure) {}
    ~ChunkHelpers() { End(); }

    void Start(unsigned count) {
        for (unsigned i = 0; i < count; ++i) {
            threads_.Start([this] {
                try {
                    ChunkTools tools;
                    while (!ending_.load()) {
                        const std::uint64_t generation = wakeups_.Seen();
                        if (ending_.load()) break;
                        if (!board_.HelpOnce(tools)) wakeups_.Wait(generation, kIdleWait);
                    }
                } catch (...) {
                    failure_.Catch();
                    wakeups_.Notify();
                }
            });
        }
    }
    void End() {
        ending_.store(true);
        wakeups_.Notify();
        threads_.Join();
    }

  private:
    ChunkBoard& board_;
    Wakeups& wakeups_;
    Failure& failure_;
    std::atomic<bool> ending_{false};
    Threads threads_;
};

// A folder's count on several threads.
class FolderRun {
  public:
    FolderRun(FileSystem& fs, const ParallelLimits& limits, std::size_t jobs, StatsState& st,
              std::vector<FileRecord>& files, RunObserver* observer, const StopFlag* stop)
        : fs_(fs),
          jobs_(jobs),
          limits_(limits),
          st_(st),
          files_(files),
          stop_(stop),
          autoCode_(st.codePage.detect),
          page_(st.codePage.page),
          listCharacters_(st.codePage.listCharacters),
          keepLetters_(st.keepFileLetters),
          board_(limits.chunkBytes, stop, chunkWakeups_),
          limit_(closeWakeups_),
          claims_(files.size(), BatchSize(), Window()),
          merge_(st, files, observer, mergeWakeups_) {}

    bool Run() {
        const std::size_t claimers =
            limits_.fileWorkers ? std::clamp<std::size_t>(limits_.fileWorkers, 1, jobs_) : jobs_;
        std::vector<std::unique_ptr<Worker>> workers;
        for (std::size_t i = 0; i < claimers; ++i)
            workers.push_back(std::make_unique<Worker>(*this));
        ChunkHelpers helpers(board_, chunkWakeups_, failure_);
        helpers.Start(static_cast<unsigned>(jobs_ - claimers));
        {
            // The run's own thread keeps the process's table of open files; the threads started
            // to read files may each take one of their own, so that their opens and closes take
            // no lock that all share.
            OwnTables tables;
            Threads others;
            std::size_t started = 0;
            for (std::size_t i = 1; i < claimers; ++i) {
                started += others.Start([this, &tables, i, w = workers[i].get()] {
                    if (fs_.OwnDescriptorsForThread()) {
                        w->chunks.descriptors = static_cast<unsigned>(i);
                    }
                    tables.Taken();
                    tables.Wait();
                    Guarded(*w);
                });
            }
            tables.Started(started);
            tables.Wait();
            Guarded(*workers[0]);
        }
        helpers.End();
        failure_.RethrowIfAny();
        if (Stopping() || merge_.Merged() != files_.size()) return false;
        const SlotCounts& overcounted = merge_.Overcounted();
        for (std::size_t i = 1; i < kFlatSlotCount; ++i) {
            Count sum = -overcounted[i];
            for (const auto& w : workers) sum += w->totals[i];
            st_.totals[i] += sum;
        }
        return true;
    }

  private:
    // What one thread that reads files counts with, and its totals.
    struct Worker final : WhileWaiting {
        explicit Worker(FolderRun& r) : run(r) {
            scanner.SetStop(r.stop_);
            scanner.SetNgrams(r.st_.ngrams.mode);
            chunks.loop.SetNgrams(r.st_.ngrams.mode);
            scanner.ListCharacters(r.listCharacters_);
            chunks.loop.ListCharacters(r.listCharacters_);
        }
        bool HelpOnce() override { return run.board_.HelpOnce(chunks); }
        bool Stopping() const override { return run.Stopping(); }
        FolderRun& run;
        FileScanner scanner;
        ChunkTools chunks;
        SlotCounts totals{};
    };

    // A file opened through the descriptor limit, told to it once closed.
    struct OpenFile {
        DescriptorLimit& limit;
        std::unique_ptr<ByteSource> source;
        ~OpenFile() {
            source.reset();
            limit.Closed();
        }
    };

    std::size_t Window() const {
        return std::max<std::size_t>(
            limits_.filesInFlight ? limits_.filesInFlight : kFilesPerJob * jobs_, 1);
    }
    std::size_t BatchSize() const {
        return std::clamp<std::size_t>(Window() / (4 * jobs_), 1, kMaxBatch);
    }
    bool Stopping() const { return failure_.failed() || StopRequested(stop_); }

    void Guarded(Worker& w) {
        try {
            CountBatches(w);
        } catch (...) {
            failure_.Catch();
            chunkWakeups_.Notify();
            closeWakeups_.Notify();
            mergeWakeups_.Notify();
        }
    }

    void CountBatches(Worker& w) {
        BatchRecords start;  // where the next batch's records start
        for (;;) {
            // Within the window of entries not yet merged, counting chunks meanwhile.
            for (;;) {
                const std::uint64_t generation = mergeWakeups_.Seen();
                if (Stopping() || claims_.Exhausted() || claims_.Room(merge_.Merged())) break;
                if (!w.HelpOnce()) mergeWakeups_.Wait(generation, kIdleWait);
            }
            if (Stopping()) return;
            const auto batch = claims_.Claim();
            if (!batch) return;
            BatchResult result;
            result.first = batch->first;
            result.end = batch->end;
            result.records = start;
            result.counted.reserve(batch->end - batch->first);
            for (std::size_t i = batch->first; i < batch->end; ++i) {
                FileRecord& entry = files_[i];
                if (entry.kind != EntryKind::RegularFile) {
                    MarkUnread(entry);
                    continue;
                }
                if (Stopping()) return;
                // Pending chunks first: a thread waits for them with its file open.
                while (w.HelpOnce()) {
                }
                auto scan = CountFile(w, entry);
                if (scan) {
                    for (std::size_t k = 1; k < kFlatSlotCount; ++k) w.totals[k] += scan->counts[k];
                    result.records.Raise(scan->counts, i);
                    result.counted.push_back({i, scan->counts, scan->identity, scan->page, false,
                                              std::move(scan->ngrams)});
                }
                TakeScan(entry, scan, keepLetters_);
            }
            merge_.Submit(std::move(result), start);
        }
    }

    Result<FileScan> CountFile(Worker& w, const FolderEntry& entry) {
        auto opened = limit_.Open(fs_, entry, w);
        if (!opened) return opened.status();
        const OpenFile file{limit_, std::move(*opened)};
        ByteSource& source = *file.source;
        // A file of unknown length is read to its end by one thread.
        auto scan = source.LengthIsExact() && board_.Chunked(source.Length())
                        ? board_.Count(source, autoCode_, page_, w.chunks, nullptr,
                                       [this, &entry] { return fs_.OpenListed(entry); })
                        : w.scanner.Scan(source, autoCode_, page_, nullptr);
        if (scan) scan->identity = source.Identity();
        return scan;
    }

    FileSystem& fs_;
    std::size_t jobs_;
    ParallelLimits limits_;
    StatsState& st_;
    std::vector<FileRecord>& files_;
    const StopFlag* stop_;
    bool autoCode_;
    CodePage page_;
    bool listCharacters_;
    bool keepLetters_;
    Failure failure_;
    // Each kind of waiting has its own, so that a merge wakes no thread that waits for chunks.
    Wakeups chunkWakeups_;
    Wakeups closeWakeups_;
    Wakeups mergeWakeups_;
    ChunkBoard board_;
    DescriptorLimit limit_;
    BatchClaims claims_;
    OrderedMerge merge_;
};

}  // namespace

ParallelFileCounter::ParallelFileCounter(FileSystem& fs, unsigned jobs, ParallelLimits limits)
    : fs_(fs), jobs_(std::max(jobs, 1u)), limits_(limits) {}

Result<FileScan> ParallelFileCounter::ScanOne(const CodePageChoice& choice, const FolderEntry& file,
                                              ProgressSink* progress, const StopFlag* stop) {
    auto opened = fs_.OpenListed(file);
    if (!opened) return opened.status();
    ByteSource& source = **opened;
    Wakeups wakeups;
    ChunkBoard board(limits_.chunkBytes, stop, wakeups);
    Result<FileScan> scan = Status::Error(kStoppedText);
    if (jobs_ <= 1 || !source.LengthIsExact() || !board.Chunked(source.Length())) {
        FileScanner scanner;
        scanner.SetStop(stop);
        scanner.SetNgrams(ngrams_);
        scanner.ListCharacters(choice.listCharacters);
        scan = scanner.Scan(source, choice.detect, choice.page, progress);
    } else {
        Failure failure;
        {
            ChunkHelpers helpers(board, wakeups, failure);
            // The run's thread follows the progress, where there is one, or counts too.
            helpers.Start(progress ? jobs_ : jobs_ - 1);
            ChunkTools tools;
            tools.loop.SetNgrams(ngrams_);
            tools.loop.ListCharacters(choice.listCharacters);
            scan = board.Count(source, choice.detect, choice.page, tools, progress);
        }
        failure.RethrowIfAny();
    }
    if (scan) scan->identity = source.Identity();
    return scan;
}

bool ParallelFileCounter::CountEntries(StatsState& st, std::vector<FileRecord>& files,
                                       RunObserver* observer, const StopFlag* stop) {
    FolderRun run(fs_, limits_, jobs_, st, files, observer, stop);
    return run.Run();
}

RunOutcome RunCountParallel(StatsState& st, FileSystem& fs, unsigned jobs, RunObserver* observer,
                            ParallelLimits limits) {
    if (jobs <= 1) return RunCount(st, fs, observer);
    ParallelFileCounter counter(fs, jobs, limits);
    return RunCount(st, fs, observer, counter);
}

RunOutcome RunListedParallel(StatsState& st, std::vector<FolderEntry> entries, bool singleFile,
                             FileSystem& fs, unsigned jobs, RunObserver* observer,
                             ParallelLimits limits) {
    if (jobs <= 1) return RunListed(st, std::move(entries), singleFile, fs, observer);
    ParallelFileCounter counter(fs, jobs, limits);
    return RunListed(st, std::move(entries), singleFile, observer, counter);
}

}  // namespace tallix
