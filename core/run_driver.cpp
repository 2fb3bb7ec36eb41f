#include "core/run_driver.h"

#include <chrono>

namespace tallix {

std::size_t RunOutcome::counted() const {
    std::size_t n = 0;
    for (const auto& f : files) n += f.outcome == FileOutcome::Counted;
    return n;
}

std::size_t RunOutcome::notCounted() const { return files.size() - counted(); }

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

FileRecord Counted(const std::string& name, const std::string& path, const StatsState& st,
                   std::int64_t length) {
    // After CountFile the flags name the table the file was read with.
    return {name, path, FileOutcome::Counted, {}, ChosenCodePage(st.Utf8Code, st.WinCode), length};
}

// Reads each file when its turn comes, as the window does.
class SequentialCounter final : public FileCounter {
  public:
    explicit SequentialCounter(FileSystem& fs) : fs_(fs) {}
    Status Count(StatsState& st, std::size_t, const std::string& path, ProgressSink* progress,
                 std::int64_t* bytesRead) override {
        return CountFile(st, fs_, path, progress, bytesRead);
    }

  private:
    FileSystem& fs_;
};

Status RunSingleFile(StatsState& st, RunObserver* observer, FileCounter& counter, RunOutcome& out) {
    // Scanned into a copy so that a file that cannot be read leaves every result as it was.
    StatsState work = st;
    work.CurFileName = BaseName(st.FilePath);
    counter.Begin(work, {st.FilePath});
    if (observer) observer->FileStarting(st.FilePath, 0, 1);
    std::int64_t length = 0;
    Status s =
        counter.Count(work, 0, st.FilePath, observer ? observer->Progress() : nullptr, &length);
    if (!s) {
        st.ClearFileCounts();
        out.files.push_back({work.CurFileName, st.FilePath, FileOutcome::Failed, s.error(), {}, 0});
        return s;
    }
    st = std::move(work);
    CopyFileCountsToSums(st);
    out.files.push_back(Counted(st.CurFileName, st.FilePath, st, length));
    return Status::Ok();
}

Status RunFolder(StatsState& st, FileSystem& fs, RunObserver* observer, FileCounter& counter,
                 RunOutcome& out) {
    auto listing = fs.ListFolder(st.FolderPath);
    if (!listing) return listing.status();
    ClearRunTotalsAndRecords(st);
    std::vector<std::string> paths;
    for (const FolderEntry& entry : *listing) {
        if (entry.kind == EntryKind::RegularFile) paths.push_back(entry.path);
    }
    counter.Begin(st, paths);
    const std::size_t count = listing->size();
    std::size_t counterIndex = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const FolderEntry& entry = (*listing)[i];
        if (entry.kind != EntryKind::RegularFile) {
            out.files.push_back(
                {entry.name,
                 entry.path,
                 entry.kind == EntryKind::Skipped ? FileOutcome::Skipped : FileOutcome::Failed,
                 entry.reason,
                 {},
                 0});
            continue;
        }
        st.CurFileName = entry.name;
        if (observer) observer->FileStarting(entry.path, i, count);
        std::int64_t length = 0;
        Status s = counter.Count(st, counterIndex++, entry.path,
                                 observer ? observer->Progress() : nullptr, &length);
        if (!s) {
            out.files.push_back({entry.name, entry.path, FileOutcome::Failed, s.error(), {}, 0});
            continue;
        }
        AddFileCountsToSums(st);
        out.files.push_back(Counted(entry.name, entry.path, st, length));
    }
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
    if (!st.FileOpened && !st.FolderOpened) return out;
    if (observer) observer->RunStarted();
    if (st.FileOpened) {
        out.kind = RunKind::SingleFile;
        out.fatal = RunSingleFile(st, observer, counter, out);
        out.fatalPath = st.FilePath;
    } else {
        out.kind = RunKind::Folder;
        out.fatal = RunFolder(st, fs, observer, counter, out);
        out.fatalPath = st.FolderPath;
    }
    if (!out.fatal) return out;
    out.fatalPath.clear();
    out.lists = vivod(st, format);
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    out.caption = RunCaption(out.seconds, st.TotalChars, format);
    return out;
}

}  // namespace tallix
