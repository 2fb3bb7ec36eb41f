/*
 * Keeps what few files have in a separate heap block, allocated by the first setter that gets a
 * non-empty value and freed once its last member is empty again. Without the block, getters fall
 * back to empty values. A reference from a getter may therefore dangle after the next setter or
 * ClearOutcome, either of which can free the block.
 */
#include "core/file_record.h"

#include <utility>

#include "core/paths.h"

namespace tallix {

namespace {
const std::string kNoText;
const std::vector<Count> kNoLetters;
const CharacterCounts kNoCharacters;
}  // namespace

FileRecord::FileRecord(std::string entryName, std::string path, EntryKind entryKind,
                       std::string reason, std::shared_ptr<const ListedFolder> listedIn)
    : name(std::move(entryName)), folder(std::move(listedIn)), kind(entryKind) {
    SetPath(std::move(path));
    SetReason(std::move(reason));
}

// The unique_ptr member rules out a default copy, so the members are listed by hand and the rare
// part is cloned. A member added to the class must be added here too, or copies lose it.
FileRecord::FileRecord(const FileRecord& other)
    : name(other.name),
      folder(other.folder),
      length(other.length),
      uncounted(other.uncounted),
      kind(other.kind),
      outcome(other.outcome),
      page(other.page),
      binary(other.binary),
      metBefore(other.metBefore),
      hasEvidence_(other.hasEvidence_),
      evidence_(other.evidence_),
      rare_(other.rare_ ? std::make_unique<Rare>(*other.rare_) : nullptr) {}

FileRecord& FileRecord::operator=(const FileRecord& other) {
    // The copy is finished before it is moved in, so a failed allocation leaves this record as it
    // was.
    if (this != &other) *this = FileRecord(other);
    return *this;
}

std::string FileRecord::path() const {
    // A path of its own wins over the folder's; with neither, the result is empty even if there is
    // a name.
    if (rare_ && !rare_->path.empty()) return rare_->path;
    if (folder && !folder->path().empty()) return JoinPath(folder->path(), name);
    return {};
}

void FileRecord::SetPath(std::string path) { SetRare(&Rare::path, std::move(path)); }

const std::string& FileRecord::reason() const { return rare_ ? rare_->reason : kNoText; }

void FileRecord::SetReason(std::string reason) { SetRare(&Rare::reason, std::move(reason)); }

const std::vector<Count>& FileRecord::letters() const {
    return rare_ ? rare_->letters : kNoLetters;
}

void FileRecord::SetLetters(std::vector<Count> letters) {
    SetRare(&Rare::letters, std::move(letters));
}

std::optional<double> FileRecord::distance() const {
    return rare_ ? rare_->distance : std::nullopt;
}

void FileRecord::SetDistance(std::optional<double> distance) { SetRare(&Rare::distance, distance); }

const CharacterCounts& FileRecord::characters() const {
    return rare_ ? rare_->characters : kNoCharacters;
}

void FileRecord::SetCharacters(CharacterCounts characters) {
    SetRare(&Rare::characters, std::move(characters));
}

// Name, folder, kind and a path of its own are kept.
void FileRecord::ClearOutcome() {
    length = 0;
    uncounted = 0;
    SetEvidence(std::nullopt);
    outcome = FileOutcome::Counted;
    page = CodePage::Win;
    binary = false;
    metBefore = false;
    if (!rare_) return;
    rare_->reason.clear();
    rare_->letters.clear();
    rare_->distance.reset();
    CharacterCounts().swap(rare_->characters);
    DropRareIfEmpty();
}

template <typename T>
void FileRecord::SetRare(T Rare::*member, T value) {
    if (!rare_) {
        // An empty value needs no block. A distance of 0 is not empty, since it differs from
        // nullopt.
        if (value == T{}) return;
        rare_ = std::make_unique<Rare>();
    }
    (*rare_).*member = std::move(value);
    DropRareIfEmpty();
}

void FileRecord::DropRareIfEmpty() {
    if (rare_ && rare_->path.empty() && rare_->reason.empty() && rare_->letters.empty() &&
        !rare_->distance && rare_->characters.empty()) {
        rare_.reset();
    }
}

}  // namespace tallix
