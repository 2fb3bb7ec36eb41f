#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/file_system.h"
#include "core/number_text.h"
#include "core/progress.h"
#include "core/result.h"
#include "core/result_lists.h"
#include "core/scanner.h"
#include "core/stats_state.h"
#include "core/stop_flag.h"

namespace tallix {

/// What became of one file of a run.
enum class FileOutcome : std::uint8_t { Counted, Failed, Skipped };

/// One file the run met, in the order it was met.
struct FileRecord {
    std::string name;  ///< name without folder, raw bytes
    std::string path;
    FileOutcome outcome = FileOutcome::Counted;
    std::string reason;             ///< the system's text for a failed or skipped file
    CodePage page = CodePage::Win;  ///< the table applied (counted files)
    std::int64_t length = 0;        ///< bytes read (counted files)
};

/// Hooks through which a front end follows a run. All are optional.
class RunObserver {
  public:
    virtual ~RunObserver() = default;
    /// The run passed the guard; the window shows kRunningCaption now.
    virtual void RunStarted() {}
    /// A file is about to be read; index is 0-based among the `count` files of the run.
    virtual void FileStarting(const std::string& path, std::size_t index, std::size_t count) {
        (void)path, (void)index, (void)count;
    }
    /// Where the scanner reports the progress through the current file.
    virtual ProgressSink* Progress() { return nullptr; }
    /// The flag that stops the run early (see StopFlag); asked once, before the run starts.
    virtual const StopFlag* Stop() { return nullptr; }
};

enum class RunKind : std::uint8_t { NothingChosen, SingleFile, Folder };

/// The outcome of pressing the start button.
struct RunOutcome {
    RunKind kind = RunKind::NothingChosen;
    /// Set when the run could not take place (the folder cannot be listed, the chosen file cannot
    /// be read). The run totals, records and TotalChars are then as they were before.
    Status fatal;
    /// The run ended early because its stop flag was set: `fatal` then says kStoppedText, and the
    /// run totals, records, flags and TotalChars are as they were before the run.
    bool stopped = false;
    std::string fatalPath;          ///< the path the fatal error is about
    std::vector<FileRecord> files;  ///< every file met, counted or not
    ResultLists lists;              ///< the rebuilt lists (when the run took place)
    double seconds = 0;             ///< elapsed time, monotonic clock
    std::string caption;            ///< the caption after the run (when it took place)

    bool tookPlace() const { return kind != RunKind::NothingChosen && fatal.ok(); }
    std::size_t counted() const;
    std::size_t notCounted() const;
};

/// Counts the files of a run, one call per file in the run's order, into the per-file counts.
/// The run driver decides which files, in which order, and what becomes of their counts; a
/// counter only decides how the bytes are read (one by one, or several files at once).
class FileCounter {
  public:
    virtual ~FileCounter() = default;
    /// Called once, before the first Count, with the entries of the run; the RegularFile ones are
    /// the files to count, in order. `files` stays where it is until the run ends, but the driver
    /// may move the names and paths out of the entries that have been counted. Once `stop` (may
    /// be null) is set, a Count under way may end early with the error kStoppedText.
    virtual void Begin(const StatsState& st, const std::vector<FolderEntry>& files,
                       const StopFlag* stop) {
        (void)st, (void)files, (void)stop;
    }
    /// Called once when the run is done with the entries of Begin, however it ends (early too):
    /// from then on the counter must not touch them.
    virtual void End() {}
    /// Exactly what CountFile does for `file`, the index-th (0-based) RegularFile entry of
    /// Begin, opened with FileSystem::OpenListed: clears the per-file counts of `st`, fills them
    /// (settling the code page choice on the page read), calls CompFile; on
    /// failure leaves them cleared with FileTotal 0 and returns the error.
    virtual Status Count(StatsState& st, std::size_t index, const FolderEntry& file,
                         ProgressSink* progress, std::int64_t* bytesRead) = 0;
};

/// The start button: with neither FileOpened nor FolderOpened nothing happens (kind
/// NothingChosen). Otherwise a single-file run over FilePath (the records it raises carry the
/// file's own name) or a folder run over FolderPath (run totals, record shares and record files
/// cleared first; files in name order; a file that cannot be read is left out and recorded with
/// its reason), then vivod and the caption. With a stop flag from the observer, the run looks at
/// it before and after every file and ends early once it is set (RunOutcome::stopped).
RunOutcome RunDriver(StatsState& st, FileSystem& fs, const NumberFormat& format,
                     RunObserver* observer = nullptr);
/// The same run with the files counted by `counter` instead of CountFile one after another.
RunOutcome RunDriver(StatsState& st, FileSystem& fs, const NumberFormat& format,
                     RunObserver* observer, FileCounter& counter);

/// Adds (folder run) or copies (single-file run) the per-file counts into the run totals.
void AddFileCountsToSums(StatsState& st);
void CopyFileCountsToSums(StatsState& st);
/// Clears run totals, record shares and record files, as a folder run does first.
void ClearRunTotalsAndRecords(StatsState& st);

}  // namespace tallix
