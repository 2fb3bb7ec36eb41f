/*
 * Carries out a counting run over one file or a list of files and hands the results to the
 * caller's StatsState. Both kinds of run count into a copy of the state and move it back only at
 * the end, so a stopped run costs nothing but the work done. Every entry point leads to
 * RunListedSince, which picks the kind of run and, if it succeeds, lets Finish add up the
 * characters and the time. A FileCounter does the reading; the one defined here takes the files in
 * turn with a single scanner.
 */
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

// Starts at 1 because index 0 is no slot of a class: TakeScan files the same index of a scan's
// counts under uncounted.
Count SumOfTotals(const StatsState& st) {
    Count sum = 0;
    for (std::size_t i = 1; i < kFlatSlotCount; ++i) sum += st.totals[i];
    return sum;
}

// The scan is only read here, so the caller can still move it into ApplyScan afterwards. A failed
// scan has no value to read, hence the early return.
void TakeScan(FileRecord& file, const Result<FileScan>& scan, bool keepLetters) {
    file.ClearOutcome();
    if (!scan) {
        file.outcome = FileOutcome::Failed;
        file.SetReason(scan.error());
        return;
    }
    // A warning alone also makes the file Changed, and it still counts. When both apply, the text
    // about the change wins and the warning is not kept.
    if (scan->changed || !scan->warning.empty()) {
        file.outcome = FileOutcome::Changed;
        file.SetReason(scan->changed ? std::string(kChangedWhileRead) : scan->warning);
    }
    file.page = scan->page;
    file.length = scan->length;
    file.binary = scan->binary;
    file.uncounted = scan->counts[0];
    file.SetEvidence(scan->evidence);
    file.SetCharacters(scan->characters);
    if (keepLetters) {
        // Skips index 0 and takes the Russian slots followed by the English ones; the sign slots
        // are left out.
        file.SetLetters(std::vector<Count>(scan->counts.begin() + 1,
                                           scan->counts.begin() + 1 + kRusSlots + kEngSlots));
    }
}

void MarkUnread(FileRecord& entry) {
    entry.outcome = entry.kind == EntryKind::Skipped ? FileOutcome::Skipped : FileOutcome::Failed;
}

void MarkSameFile(FileRecord& file, const std::string& firstPath) {
    file.ClearOutcome();
    file.outcome = FileOutcome::Skipped;
    file.SetReason(SameFileText(firstPath));
    file.metBefore = true;
}

namespace {

// Reads each file when its turn comes, as the window does.
class SequentialCounter final : public FileCounter {
  public:
    explicit SequentialCounter(FileSystem& fs) : fs_(fs) {}

    Result<FileScan> ScanOne(const CodePageChoice& choice, const FolderEntry& file,
                             ProgressSink* progress, const StopFlag* stop) override {
        // The scanner outlives the call and keeps its settings, so both are set anew for each
        // scan.
        scanner_.SetStop(stop);
        scanner_.SetNgrams(ngrams_);
        return ScanListed(fs_, scanner_, choice, file, progress);
    }

    bool CountEntries(StatsState& st, std::vector<FileRecord>& files, RunObserver* observer,
                      const StopFlag* stop) override {
        scanner_.SetStop(stop);
        scanner_.SetNgrams(st.ngrams.mode);
        scanner_.ListCharacters(st.codePage.listCharacters);
        const std::size_t count = files.size();
        FilesSeen seen;
        seen.Reserve(count);
        ProgressSink* progress = observer ? observer->Progress() : nullptr;
        for (std::size_t i = 0; i < count; ++i) {
            FileRecord& entry = files[i];
            if (entry.kind != EntryKind::RegularFile) {
                MarkUnread(entry);
                continue;
            }
            // Asked again after the scan, since a scan cut short comes back as an error and would
            // otherwise be recorded as a failed file.
            if (StopRequested(stop)) return false;
            // Must be set before ApplyScan, because a record raised by this file takes its name
            // from here.
            st.curFileName = entry.name;
            if (observer) observer->FileStarting(entry.path(), i, count);
            auto scan = ScanListed(fs_, scanner_, st.codePage, entry, progress);
            if (StopRequested(stop)) return false;
            // The identity comes with the scan, so a repeated file is recognised only after it was
            // read, and its counts are then dropped. A failed scan is not entered in seen: if the
            // first name cannot be read, a second name of the same file still counts.
            if (scan && scan->identity) {
                const std::ptrdiff_t first = seen.FirstMet(*scan->identity, i);
                if (first >= 0) {
                    MarkSameFile(entry, files[static_cast<std::size_t>(first)].path());
                    continue;
                }
            }
            TakeScan(entry, scan, st.keepFileLetters);
            // A failed scan comes through here too. Its status is not looked at, as TakeScan has
            // already put the reason in the entry and the loop goes on to the next file.
            ApplyScan(st, std::move(scan), nullptr);
        }
        return true;
    }

  private:
    FileSystem& fs_;
    FileScanner scanner_;
};

Status Stopped(RunOutcome& out) {
    out.stopped = true;
    return Status::Error(kStoppedText);
}

Status RunSingleFile(StatsState& st, const FolderEntry& entry, RunObserver* observer,
                     FileCounter& counter, const StopFlag* stop, RunOutcome& out) {
    // Counted into a copy so that a file that cannot be read leaves every result as it was; the
    // file's counts replace the totals.
    StatsState work = st;
    // Only totals and n-grams start from nothing. The record shares stay, so this file has to beat
    // those of earlier runs to raise a record.
    work.totals.fill(0);
    work.ngrams.Clear();
    // ScanOne receives no StatsState, so the mode has to reach the counter beforehand.
    counter.SetNgrams(work.ngrams.mode);
    work.curFileName = entry.name;
    if (StopRequested(stop)) return Stopped(out);
    if (observer) observer->FileStarting(entry.path(), 0, 1);
    auto scan =
        counter.ScanOne(work.codePage, entry, observer ? observer->Progress() : nullptr, stop);
    // Checked before the entry is added, which leaves out.files empty after a stop.
    if (StopRequested(stop)) return Stopped(out);
    out.files.push_back(entry);
    TakeScan(out.files.back(), scan, work.keepFileLetters);
    Status s = ApplyScan(work, std::move(scan), nullptr);
    if (!s) {
        // The caller's state loses its file counts but keeps totals and records, while out.files
        // still holds the failed entry with its reason.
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
    out.files = std::move(entries);
    // The second test catches a flag set after the last file was counted: even a complete count is
    // then discarded.
    if (!counter.CountEntries(st, out.files, observer, stop) || StopRequested(stop)) {
        out.files.clear();
        return Stopped(out);
    }
    record = std::move(st);
    return Status::Ok();
}

// Ends a run that took place: the characters of its files added up, totalChars and the time.
// The records keep the folders they were listed in for their paths only: whatever a file system
// kept of a folder to open its files (a descriptor, say) is let go once the run is over.
void Finish(StatsState& st, RunOutcome& out, std::chrono::steady_clock::time_point start) {
    out.errorPath.clear();
    // Neighbouring records of one folder share one replacement: folders A, A, B make two plain
    // ones, while A, B, A would make three.
    const ListedFolder* listed = nullptr;
    std::shared_ptr<const ListedFolder> plain;
    for (FileRecord& f : out.files) {
        if (f.counted()) out.characters.Add(f.characters());
        f.SetCharacters({});
        if (!f.folder) continue;
        if (f.folder.get() != listed) {
            listed = f.folder.get();
            // The path is copied while f still holds the old folder; the assignment below may
            // release its last owner.
            plain = std::make_shared<const ListedFolder>(listed->path());
        }
        f.folder = plain;
    }
    st.totalChars = SumOfTotals(st);
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// RunListed, its time counted from `start`.
RunOutcome RunListedSince(std::chrono::steady_clock::time_point start, StatsState& st,
                          std::vector<FolderEntry> entries, bool singleFile, RunObserver* observer,
                          FileCounter& counter) {
    RunOutcome out;
    if (observer) observer->RunStarted();
    const StopFlag* stop = observer ? observer->Stop() : nullptr;
    // With any other number of entries the request for a single file is ignored and a folder run
    // takes place.
    if (singleFile && entries.size() == 1) {
        out.kind = RunKind::SingleFile;
        out.errorPath = entries[0].path();
        out.error = entries[0].kind == EntryKind::RegularFile
                        ? RunSingleFile(st, entries[0], observer, counter, stop, out)
                        : Status::Error(entries[0].reason());
    } else {
        out.kind = RunKind::Folder;
        out.error = RunEntries(st, entries, observer, counter, stop, out);
    }
    // A failed or stopped run skips Finish, so totalChars stays as it was and seconds stays 0.
    if (!out.error) return out;
    Finish(st, out, start);
    return out;
}

}  // namespace

RunOutcome RunCount(StatsState& st, FileSystem& fs, RunObserver* observer) {
    SequentialCounter counter(fs);
    return RunCount(st, fs, observer, counter);
}

// An opened file takes precedence when both flags are set. With neither, the kind stays
// NothingChosen and the entries stay empty.
ChosenRun ListChosen(const StatsState& st, FileSystem& fs) {
    ChosenRun run;
    if (st.fileOpened) {
        run.kind = RunKind::SingleFile;
        // A chosen path, not a listed one: it carries no folder, so it is checked before it is
        // opened.
        run.entries.push_back({BaseName(st.filePath), st.filePath, EntryKind::RegularFile, {}, {}});
    } else if (st.folderOpened) {
        run.kind = RunKind::Folder;
        auto listing = fs.ListFolder(st.folderPath);
        if (listing) {
            run.entries = std::move(*listing);
        } else {
            run.error = listing.status();
        }
    }
    return run;
}

RunOutcome RunCount(StatsState& st, FileSystem& fs, RunObserver* observer, FileCounter& counter) {
    // The time of the run includes the listing of the folder.
    const auto start = std::chrono::steady_clock::now();
    ChosenRun chosen = ListChosen(st, fs);
    if (chosen.kind == RunKind::NothingChosen) return {};
    // RunListedSince is not reached on this path, so the observer is told of the start here. Only
    // listing a folder can fail in ListChosen, which is why the folder's path is reported.
    if (!chosen.error) {
        if (observer) observer->RunStarted();
        RunOutcome out;
        out.kind = chosen.kind;
        out.error = chosen.error;
        out.errorPath = st.folderPath;
        return out;
    }
    return RunListedSince(start, st, std::move(chosen.entries), chosen.kind == RunKind::SingleFile,
                          observer, counter);
}

RunOutcome RunListed(StatsState& st, std::vector<FolderEntry> entries, bool singleFile,
                     RunObserver* observer, FileCounter& counter) {
    // The clock starts at this call, so the time the caller spent on listing is not included.
    return RunListedSince(std::chrono::steady_clock::now(), st, std::move(entries), singleFile,
                          observer, counter);
}

RunOutcome RunListed(StatsState& st, std::vector<FolderEntry> entries, bool singleFile,
                     FileSystem& fs, RunObserver* observer) {
    SequentialCounter counter(fs);
    return RunListed(st, std::move(entries), singleFile, observer, counter);
}

}  // namespace tallix
