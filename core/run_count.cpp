#include "core/run_count.h"

#include <chrono>

#include "core/files_seen.h"
#include "core/paths.h"
#include "core/records.h"
#include "core/scanner.h"

namespace tallix {

std::size_t RunOutcome::counted() const {
    std::size_t n = 0;
    for (const auto& f : files) n += f.counted();
    return n;
}

std::size_t RunOutcome::notCounted() const { return files.size() - counted(); }

std::size_t RunOutcome::changed() const {
    std::size_t n = 0;
    for (const auto& f : files) n += f.outcome == FileOutcome::Changed;
    return n;
}

std::size_t RunOutcome::missed() const {
    std::size_t n = 0;
    for (const auto& f : files) n += !f.counted() && !f.metBefore;
    return n;
}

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
    Result<FileScan> Scan(const StatsState& st, std::size_t, const FolderEntry& file,
                          ProgressSink* progress) override {
        return ScanListed(fs_, scanner_, st.codePage, file, progress);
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

// Applies a file's scan to `st` and records what became of the file: counted (after which the
// choice names the page it was read with), changed while read, or failed with its reason.
Status ApplyAndRecord(StatsState& st, Result<FileScan> scan, std::string name, std::string path,
                      RunOutcome& out) {
    const bool binary = scan && scan->binary;
    const bool changed = scan && scan->changed;
    std::string warning = scan ? std::move(scan->warning) : std::string();
    std::int64_t length = 0;
    Status s = ApplyScan(st, std::move(scan), &length);
    if (!s) {
        out.files.push_back(
            {std::move(name), std::move(path), FileOutcome::Failed, s.error(), {}, 0});
    } else if (changed || !warning.empty()) {
        out.files.push_back({std::move(name), std::move(path), FileOutcome::Changed,
                             changed ? kChangedWhileRead : std::move(warning), st.codePage.page,
                             length, binary});
    } else {
        out.files.push_back({std::move(name),
                             std::move(path),
                             FileOutcome::Counted,
                             {},
                             st.codePage.page,
                             length,
                             binary});
    }
    return s;
}

Status Stopped(RunOutcome& out) {
    out.stopped = true;
    return Status::Error(kStoppedText);
}

Status RunSingleFile(StatsState& st, const FolderEntry& entry, RunObserver* observer,
                     FileCounter& counter, const StopFlag* stop, RunOutcome& out) {
    // Counted into a copy so that a file that cannot be read leaves every result as it was; the
    // file's counts replace the totals.
    StatsState work = st;
    work.totals.fill(0);
    work.curFileName = entry.name;
    const std::vector<FolderEntry> files{entry};
    const EntriesInUse inUse(counter, work, files, stop);
    if (StopRequested(stop)) return Stopped(out);
    if (observer) observer->FileStarting(entry.path, 0, 1);
    auto scan = counter.Scan(work, 0, files[0], observer ? observer->Progress() : nullptr);
    if (StopRequested(stop)) return Stopped(out);
    Status s = ApplyAndRecord(work, std::move(scan), entry.name, entry.path, out);
    if (!s) {
        st.ClearFileCounts();
        return s;
    }
    st = std::move(work);
    return Status::Ok();
}

Status RunEntries(StatsState& record, std::vector<FolderEntry>& entries, RunObserver* observer,
                  FileCounter& counter, const StopFlag* stop, RunOutcome& out) {
    // Counted into a copy so that a stopped run leaves every result as it was.
    StatsState st = record;
    ClearTotalsAndRecords(st);
    const EntriesInUse inUse(counter, st, entries, stop);
    const std::size_t count = entries.size();
    out.files.reserve(count);
    FilesSeen seen;
    seen.Reserve(count);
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
        auto scan =
            counter.Scan(st, counterIndex++, entry, observer ? observer->Progress() : nullptr);
        if (StopRequested(stop)) return Stopped(out);
        // The counter is done with the entry: its strings move into the record.
        if (scan && scan->identity) {
            const std::ptrdiff_t first = seen.FirstMet(*scan->identity, out.files.size());
            if (first >= 0) {
                const std::string& firstPath = out.files[static_cast<std::size_t>(first)].path;
                out.files.push_back({std::move(entry.name),
                                     std::move(entry.path),
                                     FileOutcome::Skipped,
                                     SameFileText(firstPath),
                                     {},
                                     0,
                                     false,
                                     true});
                continue;
            }
        }
        ApplyAndRecord(st, std::move(scan), std::move(entry.name), std::move(entry.path), out);
    }
    record = std::move(st);
    return Status::Ok();
}

// Ends a run that took place: totalChars and the time.
void Finish(StatsState& st, RunOutcome& out, std::chrono::steady_clock::time_point start) {
    out.errorPath.clear();
    st.totalChars = SumOfTotals(st);
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
        // A chosen path, not a listed one: it carries no folder, so it is checked before it is
        // opened.
        const FolderEntry entry{BaseName(st.filePath), st.filePath, EntryKind::RegularFile, {}, {}};
        out.error = RunSingleFile(st, entry, observer, counter, stop, out);
        out.errorPath = st.filePath;
    } else {
        out.kind = RunKind::Folder;
        out.errorPath = st.folderPath;
        auto listing = fs.ListFolder(st.folderPath);
        out.error =
            listing ? RunEntries(st, *listing, observer, counter, stop, out) : listing.status();
    }
    if (!out.error) return out;
    Finish(st, out, start);
    return out;
}

RunOutcome RunListed(StatsState& st, std::vector<FolderEntry> entries, bool singleFile,
                     RunObserver* observer, FileCounter& counter) {
    const auto start = std::chrono::steady_clock::now();
    RunOutcome out;
    if (observer) observer->RunStarted();
    const StopFlag* stop = observer ? observer->Stop() : nullptr;
    if (singleFile && entries.size() == 1) {
        out.kind = RunKind::SingleFile;
        out.errorPath = entries[0].path;
        out.error = entries[0].kind == EntryKind::RegularFile
                        ? RunSingleFile(st, entries[0], observer, counter, stop, out)
                        : Status::Error(entries[0].reason);
    } else {
        out.kind = RunKind::Folder;
        out.error = RunEntries(st, entries, observer, counter, stop, out);
    }
    if (!out.error) return out;
    Finish(st, out, start);
    return out;
}

RunOutcome RunListed(StatsState& st, std::vector<FolderEntry> entries, bool singleFile,
                     FileSystem& fs, RunObserver* observer) {
    SequentialCounter counter(fs);
    return RunListed(st, std::move(entries), singleFile, observer, counter);
}

}  // namespace tallix
