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

/// What became of one file of a run.
enum class FileOutcome : std::uint8_t {
    Counted,
    Failed,
    Skipped,
    /// Counted, but not just as planned at opening: it grew while it was read, or its source
    /// found something amiss although it read to the end (the reason says what).
    Changed,
};

/// The reason a Changed file carries.
inline constexpr const char* kChangedWhileRead = "changed while it was read";

/// One file the run met, in the order it was met.
struct FileRecord {
    std::string name;  ///< name without folder, raw bytes
    std::string path;
    // The small members side by side: a run over many small files keeps one record per file.
    FileOutcome outcome = FileOutcome::Counted;
    CodePage page = CodePage::Win;  ///< the table applied (counted and changed files)
    bool binary = false;  ///< a NUL byte among its first 10000 bytes (counted and changed files)
    /// Skipped as a file met before in the run under another name: its content was counted.
    bool metBefore = false;
    std::int64_t length = 0;  ///< bytes counted (counted and changed files)
    /// The system's text for a failed or skipped file; kChangedWhileRead or the source's warning
    /// for a changed one.
    std::string reason;
    /// Characters in none of the classes (counted and changed files).
    Count uncounted = 0;
    /// How sure detection was of `page`; nothing when the page was chosen by hand.
    std::optional<ReadingEvidence> evidence{};
    /// The counts of its Russian and English letters, flat slots 1..59 at 0..58, when the run
    /// keeps them (StatsState::keepFileLetters); empty otherwise.
    std::vector<Count> letters{};
    /// How far its letters lie from the run's (see FileDistances in results/file_distance.h),
    /// once the front end that lists the distances has worked it out.
    std::optional<double> distance{};
    /// Every character of the file while the run lists them; the run adds them up into
    /// RunOutcome::characters when it ends, and empties this.
    CharacterCounts characters{};

    /// Whether the file's counts are in the run's totals (Counted or Changed).
    bool counted() const {
        return outcome == FileOutcome::Counted || outcome == FileOutcome::Changed;
    }
};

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

/// The records of files, for the counters and the run.
/// A counted file (Counted, or Changed when it grew while read) or a failed one, from its scan.
/// `keepLetters`: the record keeps the file's letter counts (StatsState::keepFileLetters).
FileRecord RecordOfScan(std::string name, std::string path, const Result<FileScan>& scan,
                        bool keepLetters = false);
/// A Skipped or Failed entry, never opened; its strings move into the record.
FileRecord RecordOfUnread(FolderEntry& entry);
/// A file met before in the run under the name `firstPath`: Skipped, with "the same file as".
FileRecord RecordOfSameFile(std::string name, std::string path, const std::string& firstPath);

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
    /// The folder run's count: counts the RegularFile entries of `entries` into `st` (its totals,
    /// records, code page choice, file counts and curFileName) exactly as reading them one after
    /// another in their order and applying each scan (ApplyScan) would, a file met again under
    /// another name (FilesSeen) counted at its first name only. `files` gets one record per
    /// entry, at the entry's index; the names and paths move there. The observer hears every
    /// RegularFile entry in order (FileStarting, then the range and the end of a counted file on
    /// its progress), from one thread at a time. Gives false when the stop flag ended the count:
    /// `st` and `files` are then incomplete.
    virtual bool CountEntries(StatsState& st, std::vector<FolderEntry>& entries,
                              RunObserver* observer, const StopFlag* stop,
                              std::vector<FileRecord>& files) = 0;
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
