#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "core/result.h"
#include "core/run_count.h"
#include "results/json_value.h"

namespace tallix {

// What the JSON output tells of what the counts leave out and of how sure detection was, for
// the run and for each file; and how a merge reads it back.

/// Characters in none of the classes, over the files whose counts are in the totals.
Count UncountedChars(const RunOutcome& outcome);
/// Counted files whose code page detection found ambiguous (ReadingEvidence::ambiguous).
std::size_t AmbiguousFiles(const RunOutcome& outcome);

/// The run's members, each on a line of its own and ending with ",\n":
/// "uncounted_chars" and "files_ambiguous".
std::string RunEvidenceMembers(const RunOutcome& outcome);

/// A counted file's members, each after ", ": "uncounted_chars", and "detection": the page,
/// the runner-up, the margin (natural-log units, 4 decimals) and "ambiguous", or null for a
/// page chosen by hand; when the run kept its letters, "letters" (the counts of the Russian
/// letters in slot order, then of the English ones) and "distance" (4 decimals, null for none).
std::string FileEvidenceMembers(const FileRecord& file);

/// Those members of a counted file as read back.
struct FileEvidence {
    Count uncounted = 0;
    std::optional<ReadingEvidence> detection{};
    std::vector<Count> letters{};  ///< empty when the file has none listed
};

/// Reads them back from a file's object. A file without them (output of an older tallix-cli)
/// has 0 uncounted characters and no detection; members of the wrong kind are an error.
Result<FileEvidence> ReadFileEvidence(const JsonValue& object);

}  // namespace tallix
