#include "core/run_count.h"

#include <chrono>

#include "core/paths.h"
#include "core/records.h"
#include "core/scanner.h"

namespace tallix {

std::size_t RunOutcome::counted() const {
    std::size_t n = 0;
    for (const auto& f : files) n += f.outcome == FileOutcome::Counted;
    return n;
}

std::size_t RunOutcome::notCounted() const { return files.size() - counted(); }

Count SumOfTotals(const StatsState& st) {
    Count sum = 0;
    for (std::size_t i = 1; i < kFlatSlotCount; ++i) sum += st.totals[i];
    return sum;
}

namespace {

// Reads each file when its turn comes, as the window does.
class SequentialCounter final : public FileCounter {
  public:
    explicit SequentialCounter(FileSystem& fs) : fs_(fs) {}
    void Begin(const StatsState&, const std::vector<FolderEntry>&, const StopFlag* stop) override {
        scanner_.SetStop(stop);
    }
    Status Count(StatsState& st, std::size_t, const FolderEntry& file, ProgressSink* progress,
                 std::int64_t* bytesRead) override {
        return CountFile(st, scanner_, fs_.OpenListed(file), progress, bytesRead);
    }

  private:
    FileSystem& fs_;
    FileScanner scanner_;
};

// Ends the counter's use of the entries when a run leaves the scope that holds them.
class EntriesInUse {
  public:
    EntriesInUse(FileCounter& counter, const StatsState& st, const std::vector<FolderEntry>& files,
                 const StopFlag* stop)
        : counter_(counter) {
        counter_.Begin(st, files, stop);
    }
    ~EntriesInUse() { counter_.End(); }
    EntriesInUse(const EntriesInUse&) = delete;
    EntriesInUse& operator=(const EntriesInUse&) = delete;

  private:
    FileCounter& counter_;
};

Status Stopped(RunOutcome& out) {
    out.stopped = true;
    return Status::Error(kStoppedText);
}

Status RunSingleFile(StatsState& st, RunObserver* observer, FileCounter& counter,
                     const StopFlag* stop, RunOutcome& out) {
    // Counted into a copy so that a file that cannot be read leaves every result as it was; the
    // file's counts replace the totals.
    StatsState work = st;
    work.totals.fill(0);
    work.curFileName = BaseName(st.filePath);
    // A chosen path, not a listed one: it carries no folder, so it is checked before it is opened.
    const std::vector<FolderEntry> files{
        {work.curFileName, st.filePath, EntryKind::RegularFile, {}, {}}};
    const EntriesInUse inUse(counter, work, files, stop);
    if (StopRequested(stop)) return Stopped(out);
    if (observer) observer->FileStarting(st.filePath, 0, 1);
    std::int64_t length = 0;
    Status s = counter.Count(work, 0, files[0], observer ? observer->Progress() : nullptr, &length);
    if (StopRequested(stop)) return Stopped(out);
    if (!s) {
        st.ClearFileCounts();
        out.files.push_back({work.curFileName, st.filePath, FileOutcome::Failed, s.error(), {}, 0});
        return s;
    }
    st = std::move(work);
    out.files.push_back(
        {st.curFileName, st.filePath, FileOutcome::Counted, {}, st.codePage.page, length});
    return Status::Ok();
}

Status RunFolder(StatsState& record, FileSystem& fs, RunObserver* observer, FileCounter& counter,
                 const StopFlag* stop, RunOutcome& out) {
    auto listing = fs.ListFolder(record.folderPath);
    if (!listing) return listing.status();
    // Counted into a copy so that a stopped run leaves every result as it was.
    StatsState st = record;
    ClearTotalsAndRecords(st);
    std::vector<FolderEntry>& entries = *listing;
    const EntriesInUse inUse(counter, st, entries, stop);
    const std::size_t count = entries.size();
    out.files.reserve(count);
    std::size_t counterIndex = 0;
    for (std::size_t i = 0; i < count; ++i) {
        FolderEntry& entry = entries[i];
        if (entry.kind != EntryKind::RegularFile) {
            out.files.push_back(
                {std::move(entry.name),
                 std::move(entry.path),
                 entry.kind == EntryKind::Skipped ? FileOutcome::Skipped : FileOutcome::Failed,
                 std::move(entry.reason),
                 {},
                 0});
            continue;
        }
        if (StopRequested(stop)) return Stopped(out);
        st.curFileName = entry.name;
        if (observer) observer->FileStarting(entry.path, i, count);
        std::int64_t length = 0;
        Status s = counter.Count(st, counterIndex++, entry,
                                 observer ? observer->Progress() : nullptr, &length);
        if (StopRequested(stop)) return Stopped(out);
        // The counter is done with the entry: its strings move into the record.
        if (!s) {
            out.files.push_back({std::move(entry.name),
                                 std::move(entry.path),
                                 FileOutcome::Failed,
                                 s.error(),
                                 {},
                                 0});
            continue;
        }
        // After a file was counted the choice names the page it was read with.
        out.files.push_back({std::move(entry.name),
                             std::move(entry.path),
                             FileOutcome::Counted,
                             {},
                             st.codePage.page,
                             length});
    }
    record = std::move(st);
    return Status::Ok();
}

}  // namespace

RunOutcome RunCount(StatsState& st, FileSystem& fs, RunObserver* observer) {
    SequentialCounter counter(fs);
    return RunCount(st, fs, observer, counter);
}

RunOutcome RunCount(StatsState& st, FileSystem& fs, RunObserver* observer, FileCounter& counter) {
    const auto start = std::chrono::steady_clock::now();
    RunOutcome out;
    if (!st.fileOpened && !st.folderOpened) return out;
    if (observer) observer->RunStarted();
    const StopFlag* stop = observer ? observer->Stop() : nullptr;
    if (st.fileOpened) {
        out.kind = RunKind::SingleFile;
        out.error = RunSingleFile(st, observer, counter, stop, out);
        out.errorPath = st.filePath;
    } else {
        out.kind = RunKind::Folder;
        out.error = RunFolder(st, fs, observer, counter, stop, out);
        out.errorPath = st.folderPath;
    }
    if (!out.error) return out;
    out.errorPath.clear();
    st.totalChars = SumOfTotals(st);
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return out;
}

}  // namespace tallix
