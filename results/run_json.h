#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/char_class.h"
#include "core/character_tally.h"
#include "core/code_tables.h"
#include "core/result.h"
#include "core/stats_state.h"
#include "results/evidence_json.h"

namespace tallix {

/// The version of the JSON output of a run that JsonOutput writes as "version". A version says
/// which members the output has: a new member takes a new version, and ReadRunJson reads every
/// version from 1 up to this one, each with its own members. Output written before the member
/// "version" existed is version 1.
/// Version 3 added what the counts leave out and how sure each reading is: "uncounted_chars"
/// and "files_ambiguous" of the run, each file's "uncounted_chars" and "detection" (and, with
/// --distances, its "letters" and "distance"), and with --all-characters "all_characters".
inline constexpr int kRunJsonVersion = 3;

/// One file as the JSON output of a run lists it.
struct RunJsonFile {
    std::string name;  ///< raw bytes, as the run named it
    std::string path;
    std::string status;    ///< "counted", "changed", "failed" or "skipped"
    std::string reason;    ///< why a file was not counted as planned
    std::string codePage;  ///< the page a counted file was read with (a CodePageName)
    std::int64_t bytes = 0;
    bool binary = false;

    /// Whether its counts are in the run's totals (counted or changed).
    bool counted() const { return status == "counted" || status == "changed"; }
    FileEvidence evidence{};  ///< of a counted file
};

/// What the JSON output of a run (tallix-cli --format json) holds that a merge of runs needs:
/// the paths, the files and, per flat slot (see FlatIndex; index 0 unused), the run total, the
/// record share as stored, its file, and the highest share any one file reached.
struct RunJson {
    std::vector<std::string> paths;
    bool folderRun = false;
    std::vector<RunJsonFile> files;
    std::array<Count, kFlatSlotCount> totals{};
    std::array<float, kFlatSlotCount> recordShare{};
    std::array<std::string, kFlatSlotCount> recordFile{};
    std::array<float, kFlatSlotCount> highestShare{};
    std::size_t subfoldersLeftOut = 0;
    std::size_t folderLinks = 0;
    std::size_t binaryFiles = 0;

    /// What the output says beside the counts, which CheckRunJson holds against them.
    struct Stated {
        Count totalChars = 0;
        std::array<Count, kClassCount> classTotals{};  ///< "totals": rus, eng, sign
        std::array<double, kFlatSlotCount> shares{};   ///< each character's "share"
        /// "files_counted" (changed ones too), "files_not_counted", "files_binary",
        /// "files_changed"; absent in some output written before the version.
        std::optional<std::int64_t> filesCounted, filesNotCounted, filesBinary, filesChanged;
    } stated;
    NgramTally ngrams;  ///< "ngrams" (version 2); mode off when the output carries none
    /// Every character, when the run listed them (--all-characters).
    std::optional<CharacterCounts> allCharacters;
};

/// Reads the JSON output of one run, of a version up to kRunJsonVersion or without one. Anything
/// else (not JSON, another document, another version, a member this version does not have,
/// output of a tallix-cli without the highest shares) is an error that says what is wrong:
/// "line 1, column 9: ...", "no \"characters\" array", "the character Q of class eng is
/// missing". Texts from the input in it are quoted (QuoteValue). Whether the numbers agree
/// with each other is CheckRunJson's part.
Result<RunJson> ReadRunJson(std::string_view text);

/// Whether what a run's output says adds up, as it does in every output a run writes: the
/// total of characters and the class totals are the sums of the counts (and fit), each share is
/// its count's, the files' numbers are those of the files listed, no more characters were
/// counted than bytes read, every code page is known, every record names a file whose counts
/// are in the totals, and every best and highest share is one that the counts allow (the
/// highest share is no lower than the run's own, a record lies within rounding of the highest
/// share; with a single file that has bytes, both are that file's share). The error says
/// which ("total_chars is 99 where the counts add up to 3").
Status CheckRunJson(const RunJson& run);

}  // namespace tallix
