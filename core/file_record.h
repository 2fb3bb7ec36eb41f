#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/character_tally.h"
#include "core/code_page.h"
#include "core/reading_choice.h"
#include "core/stats_state.h"

namespace tallix {

/// What a listed entry is, as far as a run is concerned.
enum class EntryKind : std::uint8_t {
    RegularFile,  ///< a regular file, or a symbolic link to one: counted
    Skipped,      ///< a named pipe, socket or device: never opened
    Failed,       ///< its type could not be determined (a dangling link, a denied stat)
};

/// What a file system keeps of a folder it listed so that the folder's files can be opened
/// relative to it (an open handle of the folder, say), and the folder's path, which the names of
/// the files listed from it are relative to. Only the file system that made it looks inside.
class ListedFolder {
  public:
    explicit ListedFolder(std::string path = {}) : path_(std::move(path)) {}
    virtual ~ListedFolder() = default;
    ListedFolder(const ListedFolder&) = delete;
    ListedFolder& operator=(const ListedFolder&) = delete;
    /// Empty when the files carry their own paths.
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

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

/// One file of a run, from its listing to what the run made of it: a listing gives the name,
/// the folder and the kind (FolderEntry); the run fills in the rest in place. A run over many
/// small files keeps one of these per file and nothing else, so the members every file has sit
/// side by side, a listed file's path is made from its folder's and its name, and what few files
/// have (a path of their own, a reason, the letters and characters some runs keep) lies apart.
class FileRecord {
  public:
    FileRecord() = default;
    /// An entry: `path` empty when `folder` has a path that `name` is relative to.
    FileRecord(std::string entryName, std::string path,
               EntryKind entryKind = EntryKind::RegularFile, std::string reason = {},
               std::shared_ptr<const ListedFolder> listedIn = {});
    FileRecord(const FileRecord& other);
    FileRecord& operator=(const FileRecord& other);
    FileRecord(FileRecord&&) noexcept = default;
    FileRecord& operator=(FileRecord&&) noexcept = default;
    ~FileRecord() = default;

    /// Without folder, or relative to the folder that was listed ("sub/a.txt"); raw bytes.
    std::string name;
    /// The folder the entry was listed in, when the listing keeps one; none for a path that did
    /// not come from a listing.
    std::shared_ptr<const ListedFolder> folder;
    std::int64_t length = 0;  ///< bytes counted (counted and changed files)
    /// Characters in none of the classes (counted and changed files).
    Count uncounted = 0;
    EntryKind kind = EntryKind::RegularFile;
    FileOutcome outcome = FileOutcome::Counted;
    CodePage page = CodePage::Win;  ///< the table applied (counted and changed files)
    bool binary = false;  ///< a NUL byte among its first 10000 bytes (counted and changed files)
    /// Skipped as a file met before in the run under another name: its content was counted.
    bool metBefore = false;

  private:
    // Beside the small members above, so that the record takes 96 bytes.
    bool hasEvidence_ = false;
    ReadingEvidence evidence_{};

  public:
    /// How sure detection was of `page`; nothing when the page was chosen by hand.
    std::optional<ReadingEvidence> evidence() const {
        return hasEvidence_ ? std::optional<ReadingEvidence>(evidence_) : std::nullopt;
    }
    void SetEvidence(const std::optional<ReadingEvidence>& evidence) {
        hasEvidence_ = evidence.has_value();
        evidence_ = evidence.value_or(ReadingEvidence{});
    }
    /// The folder's path joined with the name, or the path of its own.
    std::string path() const;
    void SetPath(std::string path);
    /// Why a Skipped or Failed entry is not counted; the system's text for a failed or skipped
    /// file; kChangedWhileRead or the source's warning for a changed one. Empty otherwise.
    const std::string& reason() const;
    void SetReason(std::string reason);
    /// The counts of its Russian and English letters, flat slots 1..59 at 0..58, when the run
    /// keeps them (StatsState::keepFileLetters); empty otherwise.
    const std::vector<Count>& letters() const;
    void SetLetters(std::vector<Count> letters);
    /// How far its letters lie from the run's (see FileDistances in results/file_distance.h),
    /// once the front end that lists the distances has worked it out.
    std::optional<double> distance() const;
    void SetDistance(std::optional<double> distance);
    /// Every character of the file while the run lists them; the run adds them up into
    /// RunOutcome::characters when it ends, and empties this.
    const CharacterCounts& characters() const;
    void SetCharacters(CharacterCounts characters);

    /// Whether the file's counts are in the run's totals (Counted or Changed).
    bool counted() const {
        return outcome == FileOutcome::Counted || outcome == FileOutcome::Changed;
    }
    /// Back to what its listing said: the outcome and what the run counted cleared.
    void ClearOutcome();

  private:
    struct Rare {
        std::string path;
        std::string reason;
        std::vector<Count> letters;
        std::optional<double> distance;
        CharacterCounts characters;
    };
    /// Sets one member of the rare part, which exists only while one of them is not empty.
    template <typename T>
    void SetRare(T Rare::*member, T value);
    void DropRareIfEmpty();
    std::unique_ptr<Rare> rare_;
};

}  // namespace tallix
