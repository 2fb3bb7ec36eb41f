#include "core/chunked_files.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <vector>

#include "core/read_exactly.h"

namespace tallix {

namespace {
constexpr std::size_t kReadPiece = std::size_t{1} << 17;  // bytes per ReadAt of a chunk
constexpr auto kProgressEvery = std::chrono::milliseconds(50);
}  // namespace

struct ChunkBoard::Job {
    ByteSource* source = nullptr;
    std::uint64_t serial = 0;
    unsigned descriptors = 0;  // the table `source` lies in
    std::optional<FileIdentity> identity;
    OpenAgain openAgain;
    std::int64_t length = 0;
    CodePage page = CodePage::Win;
    std::int64_t chunks = 0;
    // Under the board's lock:
    std::int64_t taken = 0;     // chunks handed out
    std::int64_t finished = 0;  // chunks whose counts are in `bytes`
    int reopening = 0;          // threads opening the file again (openAgain reads its entry)
    ByteCounts bytes{};
    // When the file's characters are listed: those of its UTF-8 chunks so far.
    bool listCharacters = false;
    ByteCounts codes{};
    CharacterTally others;
    std::int64_t errorChunk = -1;  // the first chunk that failed, and why
    Status error;
    bool changed = false;  // set by the last chunk, which looks past the end
    std::atomic<std::int64_t> bytesDone{0};
    // The n-grams: of the finished chunks (dense), and every chunk's edge, joined at the end.
    NgramMode ngramMode;
    std::vector<NgramCount> ngrams;
    std::vector<NgramEdge> edges;

    bool Done() const { return taken == chunks && finished == taken && reopening == 0; }
};

std::optional<ChunkBoard::Taken> ChunkBoard::Take(std::unique_lock<std::mutex>& lock,
                                                  ChunkTools& tools) {
    std::unique_ptr<ByteSource> own;
    std::uint64_t ownJob = 0;
    for (;;) {
        JobPtr found;
        bool readable = false;
        for (const JobPtr& job : pending_) {
            readable = job->descriptors == tools.descriptors || job->serial == ownJob;
            if (readable || (job->openAgain && job->serial != tools.unreadableJob)) {
                found = job;
                break;
            }
        }
        if (!found) return std::nullopt;
        if (readable) {
            const std::int64_t chunk = found->taken++;
            if (found->taken == found->chunks) {
                pending_.erase(std::find(pending_.begin(), pending_.end(), found));
            }
            pendingCount_.store(pending_.size(), std::memory_order_relaxed);
            if (found->serial != ownJob) own.reset();
            return Taken{std::move(found), chunk, std::move(own)};
        }
        // The file's thread keeps it open, and its entry as it is, until this open is done; and
        // a file opened again is closed before its chunks are all told finished, so that no
        // descriptor of the run outlasts the file's own.
        ++found->reopening;
        lock.unlock();
        own.reset();
        ownJob = 0;
        try {
            auto again = found->openAgain();
            if (again && *again && (*again)->Identity() == found->identity) {
                own = std::move(*again);
                ownJob = found->serial;
            }
        } catch (...) {
            // Out of memory: the file's chunks are left to the threads that read it anyway.
        }
        if (!own) tools.unreadableJob = found->serial;
        lock.lock();
        if (found->taken == found->chunks) {
            own.reset();  // every chunk went to others meanwhile
            ownJob = 0;
        }
        if (--found->reopening == 0 && found->Done()) wakeups_.Notify();
    }
}

// Counts a chunk taken and adds its counts, or its failure, to the file. A chunk always
// finishes, even when counting it throws (out of memory), so that its file's thread never waits
// for it in vain.
void ChunkBoard::CountTaken(Taken& taken, ChunkTools& tools) {
    const JobPtr& job = taken.job;
    const std::int64_t chunk = taken.chunk;
    Status s = Status::Ok();
    std::exception_ptr thrown;
    try {
        s = CountChunk(*job, taken.own ? *taken.own : *job->source, chunk, tools);
    } catch (...) {
        thrown = std::current_exception();
        s = Status::Error(kStoppedText);
    }
    taken.own.reset();
    const ByteCounts counts = s ? tools.loop.Totals() : ByteCounts{};
    const NgramList ngrams = s ? tools.loop.TakeNgrams() : NgramList{};
    const bool listed = s && job->listCharacters && job->page == CodePage::Utf8;
    const ByteCounts codes = listed ? tools.loop.Codes() : ByteCounts{};
    const CharacterCounts others = listed ? tools.loop.Others() : CharacterCounts{};
    {
        std::lock_guard lock(m_);
        ++job->finished;
        if (!s) {
            if (job->errorChunk < 0 || chunk < job->errorChunk) {
                job->errorChunk = chunk;
                job->error = s;
            }
            // No further chunk of a failed file is handed out.
            if (job->taken < job->chunks) {
                job->chunks = job->taken;
                pending_.erase(std::remove(pending_.begin(), pending_.end(), job), pending_.end());
                pendingCount_.store(pending_.size(), std::memory_order_relaxed);
            }
        } else {
            for (int b = 0; b < 256; ++b) job->bytes[b] += counts[b];
            for (const NgramEntry& e : ngrams) job->ngrams[e.index] += e.count;
            if (!job->edges.empty()) {
                job->edges[static_cast<std::size_t>(chunk)] = tools.loop.NgramEdgeOfRange();
            }
            if (listed) {
                for (int b = 0; b < 256; ++b) job->codes[b] += codes[b];
                job->others.Add(others);
            }
        }
    }
    wakeups_.Notify();
    if (thrown) std::rethrow_exception(thrown);
}

Status ChunkBoard::CountChunk(Job& job, ByteSource& source, std::int64_t chunk, ChunkTools& tools) {
    if (tools.buffer.empty()) tools.buffer = AlignedBuffer(kReadPiece + 1);
    std::uint8_t* const buffer = tools.buffer.data();
    const std::int64_t begin = chunk * chunkBytes_;
    const std::int64_t end = std::min(job.length, begin + chunkBytes_);
    // A UTF-8 character cut by the chunk's start is the chunk before's: the bytes before tell.
    const bool utf8 = job.page == CodePage::Utf8;
    std::uint8_t before[3] = {};
    std::size_t beforeSize = 0;
    if (begin > 0 && utf8) {
        beforeSize = static_cast<std::size_t>(std::min<std::int64_t>(begin, 3));
        const std::int64_t from = begin - static_cast<std::int64_t>(beforeSize);
        if (Status s = ReadExactlyAt(source, before, beforeSize, from); !s) return s;
    }
    tools.loop.SetNgrams(job.ngramMode);
    tools.loop.ListCharacters(job.listCharacters);
    tools.loop.BeginRange(job.page, begin, before, beforeSize);
    for (std::int64_t at = begin; at < end;) {
        if (StopRequested(stop_)) return Status::Error(kStoppedText);
        const auto want =
            static_cast<std::size_t>(std::min<std::int64_t>(end - at, std::int64_t{kReadPiece}));
        // The file's last read also asks whether it grew (the buffer has a byte to spare).
        const bool last = at + static_cast<std::int64_t>(want) == job.length;
        if (Status s = ReadExactlyAt(source, buffer, want, at, last ? &job.changed : nullptr); !s) {
            return s;
        }
        tools.loop.Add(buffer, want);
        at += static_cast<std::int64_t>(want);
        job.bytesDone.fetch_add(static_cast<std::int64_t>(want), std::memory_order_relaxed);
    }
    if (utf8 && (job.ngramMode.on() || job.listCharacters)) {
        // The character the chunk's end cuts is this chunk's: the bytes after finish it.
        std::uint8_t after[3] = {};
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(3, job.length - end));
        if (n > 0) {
            if (Status s = ReadExactlyAt(source, after, n, end); !s) return s;
        }
        tools.loop.EndRange(after, n);
    }
    return Status::Ok();
}

bool ChunkBoard::HelpOnce(ChunkTools& tools) {
    // Most calls find nothing, and a folder's threads make one before every file.
    if (pendingCount_.load(std::memory_order_relaxed) == 0) return false;
    std::unique_lock lock(m_);
    auto taken = Take(lock, tools);
    lock.unlock();
    if (!taken) return false;
    CountTaken(*taken, tools);
    return true;
}

Result<FileScan> ChunkBoard::Count(ByteSource& file, bool autoCode, CodePage page,
                                   ChunkTools& tools, ProgressSink* progress, OpenAgain openAgain) {
    auto job = std::make_shared<Job>();
    job->source = &file;
    job->descriptors = tools.descriptors;
    job->identity = file.Identity();
    // A file that cannot tell which it is could not be told from another one opened again.
    if (job->identity) job->openAgain = std::move(openAgain);
    job->length = file.Length();
    job->chunks = (job->length + chunkBytes_ - 1) / chunkBytes_;
    job->ngramMode = tools.loop.Ngrams();
    if (job->ngramMode.on()) {
        job->ngrams.assign(NgramSlotsOf(job->ngramMode), 0);
        job->edges.resize(static_cast<std::size_t>(job->chunks));
    }
    FileScan scan;
    scan.length = job->length;
    {
        // The first block decides, exactly as the scanner's.
        std::vector<std::uint8_t> first(kBlockSize);
        const auto want = static_cast<std::size_t>(
            std::min<std::int64_t>(job->length, static_cast<std::int64_t>(kBlockSize)));
        if (Status s = ReadExactlyAt(file, first.data(), want, 0); !s) return s;
        const FirstBlock judged = tools.loop.BeginFile(first.data(), want, autoCode, page);
        job->page = scan.page = judged.page;
        scan.binary = judged.binary;
        scan.evidence = judged.evidence;
        job->listCharacters = tools.loop.ListsCharacters();
    }
    {
        std::lock_guard lock(m_);
        job->serial = ++jobs_;
        pending_.push_back(job);
        pendingCount_.store(pending_.size(), std::memory_order_relaxed);
    }
    wakeups_.Notify();
    std::int64_t shownMax = -1;
    // The file stays open until every chunk taken is finished, whatever happens meanwhile.
    std::exception_ptr thrown;
    for (;;) {
        const std::uint64_t generation = wakeups_.Seen();
        std::unique_lock lock(m_);
        if (job->Done()) break;
        // A thread that shows the progress only watches, so that a read that waits (a slow
        // disk) never holds the progress back.
        if (!progress) {
            if (auto taken = Take(lock, tools)) {
                lock.unlock();
                try {
                    CountTaken(*taken, tools);
                } catch (...) {
                    if (!thrown) thrown = std::current_exception();
                }
                continue;
            }
            if (job->Done()) break;
        }
        lock.unlock();
        if (progress) {
            if (shownMax != job->length) {
                progress->SetMax(shownMax = job->length);
                progress->SetMin(0);
            }
            progress->SetValue(
                std::min(job->bytesDone.load(std::memory_order_relaxed) + 1, job->length));
        }
        wakeups_.Wait(generation, kProgressEvery);
    }
    if (thrown) std::rethrow_exception(thrown);
    if (job->errorChunk >= 0) return job->error;
    scan.changed = job->changed;
    scan.counts = SlotCountsOf(job->bytes, job->page);
    if (job->ngramMode.on()) {
        JoinNgramRanges(job->ngramMode, job->edges, job->ngrams);
        scan.ngrams = ListOf(job->ngrams);
    }
    if (job->listCharacters) {
        scan.characters = job->page == CodePage::Utf8
                              ? Utf8TextCharacters(job->codes, job->others.List())
                              : SingleByteCharacters(job->bytes, job->page);
    }
    if (progress) {
        if (shownMax != scan.length) {
            progress->SetMax(scan.length);
            progress->SetMin(0);
        }
        progress->SetValue(scan.length);
    }
    return scan;
}

}  // namespace tallix
