#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/code_tables.h"
#include "core/result.h"
#include "core/stats_state.h"

namespace tallix {

/// One file as the JSON output of a run lists it.
struct RunJsonFile {
    std::string name;  ///< raw bytes, as the run named it
    std::string path;
    std::string status;    ///< "counted", "failed" or "skipped"
    std::string reason;    ///< why a file was not counted
    std::string codePage;  ///< the page a counted file was read with ("win", "dos", "utf8")
    std::int64_t bytes = 0;
    bool binary = false;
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
};

/// Reads the JSON output of one run. Anything else (not JSON, another document, output of a
/// version without the highest shares) is an error that says what is wrong: "line 1, column
/// 9: ...", "no \"characters\" array", "the character Q of class eng is missing".
Result<RunJson> ReadRunJson(std::string_view text);

}  // namespace tallix
