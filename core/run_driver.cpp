/*
 * Carries out one counting run, over a single file or a folder, and gathers what became of its
 * files. The public entry picks the branch, which counts into a copy of the state through a
 * FileCounter and moves the copy back once the run has succeeded. A Count fills the per-file
 * counts, which must reach the run totals before the next Count replaces them. The lists and the
 * caption are built last, from the state moved back.
 */
#include "core/run_driver.h"

#include <chrono>

namespace tallix {

std::size_t RunOutcome::counted() const {
    std::size_t n = 0;
    for (const auto& f : files) n += f.outcome == FileOutcome::Counted;
    return n;
}

// Failed and Skipped records together; counted() never exceeds the size, so the unsigned
// difference cannot wrap.
std::size_t RunOutcome::notCounted() const { return files.size() - counted(); }

// Call it once per counted file: a total of 5 and a count of 3 give 8, and a second call would
// make it 11.
void AddFileCountsToSums(StatsState& st) {
    for (int s = 1; s <= kRusSlots; ++s) st.RusSum[s] += st.RusCnt[s];
    for (int s = 1; s <= kEngSlots; ++s) st.EngSum[s] += st.EngCnt[s];
    for (int s = 1; s <= kSignSlots; ++s) st.SignSum[s] += st.SignCnt[s];
}

void CopyFileCountsToSums(StatsState& st) {
    for (int s = 1; s <= 33; ++s) {
        st.RusSum[s] = st.RusCnt[s];
        st.EngSum[s] = st.EngCnt[s];
    }
    for (int s = 1; s <= kSignSlots; ++s) st.SignSum[s] = st.SignCnt[s];
}

// Leaves the per-file counts alone. It has to run before the first Count, which raises the
// records: an old, higher share would otherwise outlast the new run.
void ClearRunTotalsAndRecords(StatsState& st) {
    for (CharClass c : kAllClasses) {
        for (int s = 1; s <= SlotCount(c); ++s) {
            st.Sum(c, s) = 0;
            st.Top(c, s) = 0.0f;
            st.TopFile(c, s).clear();
        }
    }
}

namespace {

// Reads each file when its turn comes, as the window does.
class SequentialCounter final : public FileCounter {
  public:
    explicit SequentialCounter(FileSystem& fs) : fs_(fs) {}
    void Begin(const StatsState&, const std::vector<FolderEntry>&, const StopFlag* stop) override {
        // The scanner lives as long as the counter, so each run hands it its own flag, null
        // included.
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

// After a file was counted the choice names the page it was read with.
CodePage PageOf(const StatsState& st) { return st.codePage.page; }

// Ends the counter's use of the entries when a run leaves the scope that holds them.
class EntriesInUse {
  public:
    EntriesInUse(FileCounter& counter, const StatsState& st,
                 const std::vector<FolderEntry>& files, const StopFlag* stop)
        : counter_(counter) {
        counter_.Begin(st, files, stop);
    }
    // Runs on every way out, early returns included. Declare the object after the entries:
    // destruction goes in reverse order, so End comes while they still exist.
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
    // Scanned into a copy so that a file that cannot be read leaves every result as it was.
    StatsState work = st;
    // Set before Count, because a record raised there takes this name.
    work.CurFileName = BaseName(st.FilePath);
    // A chosen path, not a listed one: it carries no folder, so it is checked before it is opened.
    const std::vector<FolderEntry> files{
        {work.CurFileName, st.FilePath, EntryKind::RegularFile, {}, {}}};
    const EntriesInUse inUse(counter, work, files, stop);
    if (StopRequested(stop)) return Stopped(out);
    if (observer) observer->FileStarting(st.FilePath, 0, 1);
    std::int64_t length = 0;
    Status s = counter.Count(work, 0, files[0], observer ? observer->Progress() : nullptr, &length);
    // Tested before the status: a count cut short returns an error too, and would otherwise be
    // recorded as a failed file.
    if (StopRequested(stop)) return Stopped(out);
    if (!s) {
        // The copy is dropped here, so totals and records stay; only the per-file counts of the
        // caller's state are emptied.
        st.ClearFileCounts();
        out.files.push_back({work.CurFileName, st.FilePath, FileOutcome::Failed, s.error(), {}, 0});
        return s;
    }
    st = std::move(work);
    // Replaces the totals instead of adding, since a single-file run does not clear them first.
    // Earlier records stay and can only be raised.
    CopyFileCountsToSums(st);
    out.files.push_back(
        {st.CurFileName, st.FilePath, FileOutcome::Counted, {}, PageOf(st), length});
    return Status::Ok();
}

Status RunFolder(StatsState& record, FileSystem& fs, RunObserver* observer, FileCounter& counter,
                 const StopFlag* stop, RunOutcome& out) {
    auto listing = fs.ListFolder(record.FolderPath);
    if (!listing) return listing.status();
    // Counted into a copy so that a stopped run leaves every result as it was.
    StatsState st = record;
    ClearRunTotalsAndRecords(st);
    std::vector<FolderEntry>& entries = *listing;
    const EntriesInUse inUse(counter, st, entries, stop);
    const std::size_t count = entries.size();
    out.files.reserve(count);
    // Counts RegularFile entries only, as FileCounter::Count expects. With a skipped entry
    // followed by two files, i is 1 and 2 while this index is 0 and 1; the observer gets i.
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
        st.CurFileName = entry.name;
        if (observer) observer->FileStarting(entry.path, i, count);
        std::int64_t length = 0;
        Status s = counter.Count(st, counterIndex++, entry,
                                 observer ? observer->Progress() : nullptr, &length);
        // A stop seen here also discards a file that was counted to its end, together with the
        // whole copy.
        if (StopRequested(stop)) return Stopped(out);
        // The counter is done with the entry: its strings move into the record.
        if (!s) {
            out.files.push_back({std::move(entry.name),
                                 std::move(entry.path),
                                 FileOutcome::Failed,
                                 s.error(),
                                 {},
                                 0});
            // A failed file does not end the run: even if all fail, the run succeeds, with totals
            // of zero.
            continue;
        }
        AddFileCountsToSums(st);
        out.files.push_back({std::move(entry.name),
                             std::move(entry.path),
                             FileOutcome::Counted,
                             {},
                             PageOf(st),
                             length});
    }
    record = std::move(st);
    return Status::Ok();
}

}  // namespace

RunOutcome RunDriver(StatsState& st, FileSystem& fs, const NumberFormat& format,
                     RunObserver* observer) {
    SequentialCounter counter(fs);
    return RunDriver(st, fs, format, observer, counter);
}

RunOutcome RunDriver(StatsState& st, FileSystem& fs, const NumberFormat& format,
                     RunObserver* observer, FileCounter& counter) {
    const auto start = std::chrono::steady_clock::now();
    RunOutcome out;
    // Returns before the observer hears of anything; the kind keeps its default, NothingChosen.
    if (!st.FileOpened && !st.FolderOpened) return out;
    if (observer) observer->RunStarted();
    const StopFlag* stop = observer ? observer->Stop() : nullptr;
    // The file wins when both flags are set.
    if (st.FileOpened) {
        out.kind = RunKind::SingleFile;
        out.fatal = RunSingleFile(st, observer, counter, stop, out);
        out.fatalPath = st.FilePath;
    } else {
        out.kind = RunKind::Folder;
        out.fatal = RunFolder(st, fs, observer, counter, stop, out);
        out.fatalPath = st.FolderPath;
    }
    // A failed or stopped run keeps fatalPath and gets no lists, time or caption.
    if (!out.fatal) return out;
    out.fatalPath.clear();
    out.lists = vivod(st, format);
    // Taken after vivod, so the time includes building the lists.
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    out.caption = RunCaption(out.seconds, st.TotalChars, format);
    return out;
}

}  // namespace tallix
