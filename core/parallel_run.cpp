#include "core/parallel_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "core/aligned_buffer.h"
#include "core/byte_histogram.h"
#include "core/detection.h"
#include "core/read_exactly.h"
#include "core/scanner.h"
#include "core/utf8_histogram.h"

namespace tallix {

namespace {

constexpr std::size_t kReadPiece = std::size_t{1} << 17;  // bytes per ReadAt of a chunk
constexpr auto kProgressEvery = std::chrono::milliseconds(50);
constexpr std::size_t kFilesPerJob = 64;  // files in flight per thread by default
constexpr std::size_t kMaxBatch = 16;     // files claimed at once

}  // namespace

struct ParallelFileCounter::Impl {
    static constexpr std::size_t kNobody = static_cast<std::size_t>(-1);

    // A long file whose chunks the workers count side by side.
    struct ChunkedFile {
        std::size_t index = 0;
        std::unique_ptr<ByteSource> source;
        std::optional<FileIdentity> identity;
        bool binary = false;
        std::int64_t length = 0;
        CodePage page = CodePage::Win;
        std::int64_t chunks = 0;
        std::int64_t claimed = 0;   // chunks handed to workers
        std::int64_t finished = 0;  // chunks whose counts are in `bytes`
        ByteCounts bytes{};
        std::int64_t errorChunk = -1;  // the first chunk that failed, and why
        Status error;
        std::atomic<std::int64_t> bytesDone{0};
        bool changed = false;  // set by the last chunk, which looks past the end
    };

    struct Slot {
        std::optional<Result<FileScan>> result;  // set when the file is done
        std::shared_ptr<ChunkedFile> chunked;    // while a chunked file is being counted
    };

    // What a worker counts with, kept from one file and chunk to the next.
    struct Tools {
        FileScanner scanner;
        ByteHistogram bytes;
        Utf8Histogram chars;
        AlignedBuffer buffer;  // for chunks, made for the first one
    };

    Impl(FileSystem& fileSystem, unsigned threadCount, ParallelLimits lim)
        : fs(fileSystem), jobs(std::max(threadCount, 1u)), limits(lim) {
        if (limits.chunkBytes < 1) limits.chunkBytes = 1;
        window = limits.filesInFlight ? limits.filesInFlight : kFilesPerJob * jobs;
        window = std::max<std::size_t>(window, 1);
        batch = std::clamp<std::size_t>(window / (4 * std::size_t{jobs}), 1, kMaxBatch);
        chunkedLimit = limits.chunkedFilesOpen ? limits.chunkedFilesOpen : jobs;
    }

    void Start() {
        slots.assign(std::min(window, files.size()), Slot{});
        const unsigned claimers =
            limits.fileWorkers
                ? static_cast<unsigned>(std::min<std::size_t>(limits.fileWorkers, jobs))
                : jobs;
        for (unsigned i = 0; i < jobs && !files.empty(); ++i) {
            try {
                threads.emplace_back([this, claims = i < claimers] { Work(claims); });
            } catch (const std::system_error&) {
                break;  // fewer threads, or none: Count then reads the files itself
            }
        }
    }

    void Stop() {
        {
            std::lock_guard lock(m);
            stop = true;
        }
        work.notify_all();
        chunkWork.notify_all();
        for (std::thread& t : threads) t.join();
        threads.clear();
    }

    // An exception must not leave a thread: a worker that fails so (out of memory) hands the
    // exception to the thread that applies the counts, which throws it from Scan, and the other
    // workers end.
    void Work(bool claimsFiles) {
        try {
            CountFiles(claimsFiles);
        } catch (...) {
            {
                std::lock_guard lock(m);
                if (!failure) failure = std::current_exception();
                stop = true;
            }
            work.notify_all();
            chunkWork.notify_all();
            done.notify_all();
        }
    }

    bool Stopping() const { return stop || StopRequested(stopFlag); }

    // With the lock held and a chunk pending: counts the next chunk, without the lock meanwhile.
    void CountNextChunk(std::unique_lock<std::mutex>& lock, Tools& tools) {
        std::shared_ptr<ChunkedFile> file = pending.front();
        const std::int64_t chunk = file->claimed++;
        if (file->claimed == file->chunks) pending.pop_front();
        lock.unlock();
        if (tools.buffer.empty()) tools.buffer = AlignedBuffer(kReadPiece + 1);
        ByteCounts counts{};
        Status s = CountChunk(*file, chunk, tools.bytes, tools.chars, tools.buffer, counts);
        lock.lock();
        FinishChunk(file, chunk, s, counts);
    }

    // A worker that does not claim files counts only chunks of long files.
    void CountFiles(bool claimsFiles) {
        Tools tools;
        tools.scanner.SetStop(stopFlag);
        std::vector<std::pair<std::size_t, Result<FileScan>>> finished;
        std::unique_lock lock(m);
        for (;;) {
            if (Stopping()) return;
            if (!pending.empty()) {
                CountNextChunk(lock, tools);
                continue;
            }
            if (!claimsFiles) {
                chunkWork.wait(lock);
                continue;
            }
            if (nextFile < files.size() && nextFile < applied + window) {
                // A run of consecutive files per claim keeps the lock and the wake-ups rare.
                const std::size_t first = nextFile;
                nextFile = std::min({files.size(), applied + window, first + batch});
                const std::size_t last = nextFile;
                lock.unlock();
                finished.clear();
                for (std::size_t i = first; i < last; ++i) {
                    if (auto result = OpenAndCount(i, tools)) {
                        finished.emplace_back(i, std::move(*result));
                    }
                }
                lock.lock();
                bool wanted = false;
                for (auto& [index, result] : finished) {
                    SlotOf(index).result = std::move(result);
                    wanted |= index == waiting;
                }
                if (wanted) done.notify_one();
                continue;
            }
            ++idle;
            work.wait(lock);
            --idle;
        }
    }

    // With the lock held, after the driver took a file: wakes a worker once a whole claim fits.
    void WakeWorkersIfRoom() {
        if (idle == 0 || nextFile >= files.size()) return;
        const std::size_t room = applied + window - nextFile;
        if (room >= std::min(batch, files.size() - nextFile)) work.notify_one();
    }

    // Files the workers hold open (one each at most while they scan, and the chunked files),
    // counted from just before each open. A close is told to the workers that wait for a
    // descriptor (see Open), and so is the moment when none is held any more.
    void Release(bool locked = false) {
        held.fetch_sub(1);
        if (descriptorWaiters.load() == 0) return;
        std::unique_lock lock(m, std::defer_lock);
        if (!locked) lock.lock();
        ++closes;
        work.notify_all();
    }
    // An open that failed gives its place back; only the last place matters to the waiters.
    void GiveBack() {
        if (held.fetch_sub(1) == 1 && descriptorWaiters.load() > 0) {
            std::lock_guard lock(m);
            work.notify_all();
        }
    }

    // Opens a file of the run. Where the process has no descriptor left while the workers hold
    // files open, it waits for one of them to close (counting chunks meanwhile, which closes
    // them) and tries again. With none held the error stands, as it would for one thread alone:
    // once two tries in a row found none held and no open of another worker came between.
    Result<std::unique_ptr<ByteSource>> Open(std::size_t index, Tools& tools) {
        bool noneHeld = false;         // the last try found none held
        std::uint64_t noneHeldAt = 0;  // `opens` then
        for (;;) {
            held.fetch_add(1);
            auto opened = fs.OpenListed(*files[index]);
            if (opened) {
                opens.fetch_add(1);
                return opened;
            }
            GiveBack();
            if (!opened.status().noDescriptor()) return opened;
            if (held.load() == 0) {
                const std::uint64_t now = opens.load();
                if (noneHeld && noneHeldAt == now) return opened;
                noneHeld = true;
                noneHeldAt = now;
                continue;
            }
            noneHeld = false;
            if (!WaitForClose(tools)) return opened;
        }
    }

    // After an open failed for want of a descriptor: waits until a file of the workers is closed
    // or none is held, counting pending chunks meanwhile. False when the run stops.
    bool WaitForClose(Tools& tools) {
        descriptorWaiters.fetch_add(1);
        std::unique_lock lock(m);
        const std::uint64_t seen = closes;
        bool stopped = false;
        for (;;) {
            if (Stopping()) {
                stopped = true;
                break;
            }
            if (closes != seen || held.load() == 0) break;
            if (!pending.empty()) {
                CountNextChunk(lock, tools);
            } else {
                // A close is told at once; the timeout only bounds what a missed one would cost.
                work.wait_for(lock, std::chrono::milliseconds(20));
            }
        }
        lock.unlock();
        descriptorWaiters.fetch_sub(1);
        return !stopped;
    }

    // Opens a file and counts a short one at once; queues the chunks of a long one, whose result
    // the chunk that completes it delivers (nothing is returned for it here).
    std::optional<Result<FileScan>> OpenAndCount(std::size_t index, Tools& tools) {
        auto opened = Open(index, tools);
        if (!opened) return Result<FileScan>(opened.status());
        const std::int64_t length = (*opened)->Length();
        // A file of unknown length is read to its end by one worker.
        if (length <= limits.chunkBytes || !(*opened)->LengthIsExact()) {
            auto scan = tools.scanner.Scan(**opened, autoCode, page, nullptr);
            if (scan) scan->identity = (*opened)->Identity();
            opened->reset();
            Release();
            return scan;
        }
        auto file = std::make_shared<ChunkedFile>();
        file->index = index;
        file->identity = (*opened)->Identity();
        file->source = std::move(*opened);
        file->length = length;
        file->chunks = (length + limits.chunkBytes - 1) / limits.chunkBytes;
        // The code page is judged on the first block, exactly as the scanner judges it, and a
        // NUL byte there marks the file as binary.
        file->page = page;
        {
            std::vector<std::uint8_t> first(kDetectionSample);
            const auto want = static_cast<std::size_t>(
                std::min<std::int64_t>(length, static_cast<std::int64_t>(kDetectionSample)));
            if (Status s = ReadExactlyAt(*file->source, first.data(), want, 0); !s) {
                file->source.reset();
                Release();
                return Result<FileScan>(s);
            }
            if (autoCode) file->page = DetectCodePage(first.data(), want);
            file->binary = std::memchr(first.data(), 0, want) != nullptr;
        }
        {
            // Chunked files stay open until their last chunk: only so many at once, so that a
            // folder of long files does not hold a descriptor for each.
            std::unique_lock lock(m);
            while (chunkedOpen >= chunkedLimit && !Stopping()) {
                if (!pending.empty()) {
                    CountNextChunk(lock, tools);
                } else {
                    work.wait(lock);
                }
            }
            ++chunkedOpen;
            SlotOf(index).chunked = file;
            pending.push_back(file);
        }
        work.notify_all();
        chunkWork.notify_all();
        return std::nullopt;
    }

    Status CountChunk(ChunkedFile& file, std::int64_t chunk, ByteHistogram& bytes,
                      Utf8Histogram& chars, AlignedBuffer& buffer, ByteCounts& counts) {
        const std::int64_t begin = chunk * limits.chunkBytes;
        const std::int64_t end = std::min(file.length, begin + limits.chunkBytes);
        const bool decode = file.page == CodePage::Utf8;
        if (decode) {
            // A character cut by the chunk's start is counted by the chunk before.
            chars.Clear();
            if (begin > 0) {
                if (Status s = ReadExactlyAt(*file.source, buffer.data(), 1, begin - 1); !s) {
                    return s;
                }
                chars.StartAfter(buffer.data()[0]);
            }
        } else {
            bytes.Clear();
        }
        for (std::int64_t at = begin; at < end;) {
            if (StopRequested(stopFlag)) return Status::Error(kStoppedText);
            const auto want = static_cast<std::size_t>(
                std::min<std::int64_t>(end - at, std::int64_t{kReadPiece}));
            // The file's last read also asks whether it grew (the buffer has a byte to spare).
            const bool last = at + static_cast<std::int64_t>(want) == file.length;
            if (Status s = ReadExactlyAt(*file.source, buffer.data(), want, at,
                                         last ? &file.changed : nullptr);
                !s) {
                return s;
            }
            if (decode) {
                chars.Add(buffer.data(), want);
            } else {
                bytes.Add(buffer.data(), want);
            }
            at += static_cast<std::int64_t>(want);
            file.bytesDone.fetch_add(static_cast<std::int64_t>(want), std::memory_order_relaxed);
        }
        counts = decode ? chars.Totals() : bytes.Totals();
        return Status::Ok();
    }

    // With the lock held: adds a chunk's counts; the last chunk completes the file.
    void FinishChunk(const std::shared_ptr<ChunkedFile>& file, std::int64_t chunk, const Status& s,
                     const ByteCounts& counts) {
        ++file->finished;
        if (!s) {
            if (file->errorChunk < 0 || chunk < file->errorChunk) {
                file->errorChunk = chunk;
                file->error = s;
            }
            // No further chunk of a failed file is handed out.
            if (file->claimed < file->chunks) {
                file->chunks = file->claimed;
                pending.erase(std::remove(pending.begin(), pending.end(), file), pending.end());
            }
        } else {
            for (int b = 0; b < 256; ++b) file->bytes[b] += counts[b];
        }
        if (file->finished < file->claimed || file->claimed < file->chunks) return;
        Slot& slot = SlotOf(file->index);
        slot.chunked.reset();
        if (file->errorChunk >= 0) {
            slot.result = Result<FileScan>(file->error);
        } else {
            FileScan scan;
            scan.page = file->page;
            scan.length = file->length;
            scan.changed = file->changed;
            scan.counts = SlotCountsOf(file->bytes, file->page);
            scan.identity = file->identity;
            scan.binary = file->binary;
            slot.result = std::move(scan);
        }
        file->source.reset();
        --chunkedOpen;
        Release(true);
        work.notify_all();  // a worker may wait for room for another chunked file
        if (file->index == waiting) done.notify_one();
    }

    Slot& SlotOf(std::size_t index) { return slots[index % slots.size()]; }

    // Waits for file `index`, following a chunked file's bytes on `progress` meanwhile; gives up
    // with kStoppedText once the stop flag is set.
    Result<FileScan> Take(std::size_t index, ProgressSink* progress) {
        std::unique_lock lock(m);
        Slot& slot = SlotOf(index);
        std::int64_t shownMax = -1;
        waiting = index;
        while (!slot.result) {
            if (failure) {
                waiting = kNobody;
                std::rethrow_exception(failure);
            }
            if (StopRequested(stopFlag)) {
                waiting = kNobody;
                return Result<FileScan>::Error(kStoppedText);
            }
            if (!progress && !stopFlag) {
                done.wait(lock);
                continue;
            }
            if (progress && slot.chunked) {
                const std::int64_t length = slot.chunked->length;
                const std::int64_t doneBytes =
                    slot.chunked->bytesDone.load(std::memory_order_relaxed);
                lock.unlock();
                if (shownMax != length) {
                    progress->SetMax(length);
                    progress->SetMin(0);
                    shownMax = length;
                }
                progress->SetValue(std::min(doneBytes + 1, length));
                lock.lock();
            }
            done.wait_for(lock, kProgressEvery);
        }
        waiting = kNobody;
        Result<FileScan> result = std::move(*slot.result);
        slot = Slot{};
        applied = index + 1;
        WakeWorkersIfRoom();
        lock.unlock();
        if (progress) {
            // Every file ends with its range and its end, as CountFile leaves them.
            if (result && shownMax != result->length) {
                progress->SetMax(result->length);
                progress->SetMin(0);
                shownMax = result->length;
            }
            if (shownMax >= 0) progress->SetValue(shownMax);
        }
        return result;
    }

    FileSystem& fs;
    unsigned jobs;
    ParallelLimits limits;
    std::size_t window = 1;
    std::size_t batch = 1;                  // files a worker claims at once
    std::vector<const FolderEntry*> files;  // the files to count, in the run's order
    bool autoCode = true;
    CodePage page = CodePage::Win;
    std::size_t expected = 0;  // the index Count should be called with next
    const StopFlag* stopFlag = nullptr;

    std::mutex m;
    std::condition_variable work;       // workers that claim files wait here for something to do
    std::condition_variable chunkWork;  // the others wait here for chunks
    std::condition_variable done;       // the driver waits here for the file it applies next
    bool stop = false;
    std::exception_ptr failure;           // what ended a worker, thrown again by Take
    std::size_t nextFile = 0;             // the next file a worker opens
    std::size_t applied = 0;              // files whose counts the driver has taken
    std::size_t waiting = kNobody;        // the file the driver waits for
    std::size_t idle = 0;                 // workers with nothing to do
    std::size_t chunkedLimit = 1;         // chunked files open at once, at most
    std::size_t chunkedOpen = 0;          // chunked files open now
    std::uint64_t closes = 0;             // files closed while some worker waited for a descriptor
    std::atomic<std::size_t> held{0};     // files the workers hold open, or are opening
    std::atomic<std::uint64_t> opens{0};  // files the workers opened in this run
    std::atomic<std::size_t> descriptorWaiters{0};  // workers in WaitForClose
    std::vector<Slot> slots;  // ring of `window` places, one per file in flight
    std::deque<std::shared_ptr<ChunkedFile>> pending;  // chunked files with chunks to hand out
    std::vector<std::thread> threads;
};

ParallelFileCounter::ParallelFileCounter(FileSystem& fs, unsigned jobs, ParallelLimits limits)
    : impl_(std::make_unique<Impl>(fs, jobs, limits)) {}

ParallelFileCounter::~ParallelFileCounter() { impl_->Stop(); }

void ParallelFileCounter::Begin(const StatsState& st, const std::vector<FolderEntry>& files,
                                const StopFlag* stop) {
    impl_->Stop();
    impl_->stop = false;
    impl_->failure = nullptr;
    impl_->stopFlag = stop;
    impl_->files.clear();
    for (const FolderEntry& entry : files) {
        if (entry.kind == EntryKind::RegularFile) impl_->files.push_back(&entry);
    }
    impl_->autoCode = st.codePage.detect;
    impl_->page = st.codePage.page;
    impl_->expected = impl_->nextFile = impl_->applied = impl_->idle = 0;
    impl_->waiting = Impl::kNobody;
    impl_->pending.clear();
    impl_->chunkedOpen = 0;
    impl_->closes = 0;
    impl_->held = 0;
    impl_->opens = 0;
    impl_->Start();
}

void ParallelFileCounter::End() { impl_->Stop(); }

Result<FileScan> ParallelFileCounter::Scan(const StatsState& st, std::size_t index,
                                           const FolderEntry& file, ProgressSink* progress) {
    if (impl_->threads.empty() || index != impl_->expected || index >= impl_->files.size() ||
        impl_->files[index] != &file) {
        FileScanner scanner;
        scanner.SetStop(impl_->stopFlag);
        return ScanListed(impl_->fs, scanner, st.codePage, file, progress);
    }
    ++impl_->expected;
    return impl_->Take(index, progress);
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
