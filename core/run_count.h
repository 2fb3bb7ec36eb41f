#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/character_tally.h"
#include "core/code_page.h"
#include "core/file_system.h"
#include "core/progress.h"
#include "core/reading_choice.h"
#include "core/result.h"
#include "core/scanner.h"
#include "core/stats_state.h"
#include "core/stop_flag.h"

namespace tallix {

/// Hooks through which a front end follows a run. All are optional.
class RunObserver {
  public:
    virtual ~RunObserver() = default;
    /// The run passed the guard and begins now.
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

/// What a run did: numbers and what became of each file; the statistics themselves are in the
/// StatsState the run counted into. No text but the system's error texts.
struct RunOutcome {
    RunKind kind = RunKind::NothingChosen;
    /// A failure when the run could not take place (the folder cannot be listed, the chosen file
    /// cannot be read). The run totals, records and totalChars are then as they were before.
    Status error;
    /// The run ended early because its stop flag was set: `error` then says kStoppedText, and the
    /// run totals, records, code page choice and totalChars are as they were before the run.
    bool stopped = false;
    std::string errorPath;          ///< the path the error is about (only on failure)
    std::vector<FileRecord> files;  ///< every file met, counted or not
    /// Every character of the files counted, when CodePageChoice::listCharacters asked for them.
    CharacterTally characters;
    double seconds = 0;  ///< elapsed time, monotonic clock (when the run took place)

    bool tookPlace() const { return kind != RunKind::NothingChosen && error.ok(); }
    std::size_t counted() const;     ///< files whose counts are in the totals, changed ones too
    std::size_t notCounted() const;  ///< failed and skipped files
    std::size_t changed() const;     ///< files counted although not just as planned
    /// Whether every file was counted just as planned (none failed, skipped or changed).
    bool allAsPlanned() const { return notCounted() == 0 && changed() == 0; }
    /// Files not counted, but for those met before under another name.
    std::size_t missed() const;
};

/// What the run makes of the records of files, in place (their listing's name, folder and kind
/// stay).
/// A counted file (Counted, or Changed when it grew while read) or a failed one, from its scan.
/// `keepLetters`: the record keeps the file's letter counts (StatsState::keepFileLetters).
void TakeScan(FileRecord& file, const Result<FileScan>& scan, bool keepLetters = false);
/// A Skipped or Failed entry, never opened: its listing's reason stays.
void MarkUnread(FileRecord& entry);
/// A file met before in the run under the name `firstPath`: Skipped, with "the same file as".
void MarkSameFile(FileRecord& file, const std::string& firstPath);

/// Reads the files of a run. The run decides which files, in which order, and what becomes of
/// the results; a counter decides how the bytes are read (one file after another, or several
/// files and the chunks of a long one at once), with the results of the one-thread run.
class FileCounter {
  public:
    virtual ~FileCounter() = default;
    /// The single-file run's read: what FileScanner::Scan gives for `file`, opened with
    /// FileSystem::OpenListed and read under `choice`, with the identity of the file opened; an
    /// error where it cannot be opened or read. Once `stop` (may be null) is set the scan may end
    /// early with the error kStoppedText. `progress` follows the file's bytes and ends at its
    /// range and its end, as Scan leaves them.
    virtual Result<FileScan> ScanOne(const CodePageChoice& choice, const FolderEntry& file,
                                     ProgressSink* progress, const StopFlag* stop) = 0;
    /// The folder run's count: counts the RegularFile entries of `files` into `st` (its totals,
    /// records, code page choice, file counts and curFileName) exactly as reading them one after
    /// another in their order and applying each scan (ApplyScan) would, a file met again under
    /// another name (FilesSeen) counted at its first name only. Each entry becomes its own record
    /// in place (TakeScan, MarkUnread, MarkSameFile). The observer hears every RegularFile entry
    /// in order (FileStarting, then the range and the end of a counted file on its progress),
    /// from one thread at a time. Gives false when the stop flag ended the count: `st` and
    /// `files` are then incomplete.
    virtual bool CountEntries(StatsState& st, std::vector<FileRecord>& files, RunObserver* observer,
                              const StopFlag* stop) = 0;
    /// The n-grams ScanOne's scan counts beside the characters (CountEntries takes those of its
    /// `st`); the run sets them before it reads.
    void SetNgrams(NgramMode mode) { ngrams_ = mode; }

  protected:
    NgramMode ngrams_;
};

/// The entries of the start button's run, listed from the choice in `st`.
struct ChosenRun {
    RunKind kind = RunKind::NothingChosen;
    std::vector<FolderEntry> entries;  ///< the chosen file, or the files of the chosen folder
    Status error;                      ///< the chosen folder cannot be listed
};

/// Lists the choice of `st`: the one chosen file (filePath), or the files directly in the
/// chosen folder (folderPath) as FileSystem::ListFolder gives them, or nothing.
ChosenRun ListChosen(const StatsState& st, FileSystem& fs);

/// The start button's run: with neither fileOpened nor folderOpened nothing happens (kind
/// NothingChosen). Otherwise a single-file run over filePath (totals replaced by the file's
/// counts; the records it raises carry the file's own name) or a folder run over folderPath
/// (totals, record shares and record files cleared first; files in name order; a file that
/// cannot be read is left out and recorded with its reason). A run that took place sets
/// totalChars from the totals. With a stop flag from the observer, the run looks at it before
/// and after every file and ends early once it is set (RunOutcome::stopped).
RunOutcome RunCount(StatsState& st, FileSystem& fs, RunObserver* observer = nullptr);
/// The same run with the files counted by `counter` instead of one after another: RunListed
/// over the entries of ListChosen.
RunOutcome RunCount(StatsState& st, FileSystem& fs, RunObserver* observer, FileCounter& counter);

/// A run over entries the caller listed (several paths, subfolders, filters), counted by
/// `counter`: a single-file run over the one entry when `singleFile` (its records carry the
/// entry's name; its failure is the run's), otherwise a folder run over the entries in their
/// order, each file named by its entry's name. In every folder run (RunCount's too) a file met
/// again under another name (the same device and inode) is counted at its first name only, and
/// recorded as Skipped with the reason "the same file as PATH", PATH being the first one's.
RunOutcome RunListed(StatsState& st, std::vector<FolderEntry> entries, bool singleFile,
                     RunObserver* observer, FileCounter& counter);
/// The same with the files read one after another.
RunOutcome RunListed(StatsState& st, std::vector<FolderEntry> entries, bool singleFile,
                     FileSystem& fs, RunObserver* observer = nullptr);

/// The sum of all run totals: what totalChars becomes after a run.
Count SumOfTotals(const StatsState& st);

}  // namespace tallix
