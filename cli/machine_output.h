#pragma once

#include <string>
#include <vector>

#include "core/run_driver.h"
#include "core/stats_state.h"

namespace tallix::cli {

/// One character as the machine-readable formats give it; numbers use a point as separator.
struct CharacterRow {
    CharClass cls;
    std::string label;  ///< UTF-8
    Count count = 0;
    std::string share;      ///< share text of the run total, e.g. "33.3333"
    std::string bestShare;  ///< best-share text of the record share
    std::string bestFile;   ///< record file, raw bytes
};

/// Every character of the three classes, each list in its default order (by label, as the
/// window shows it before a column is chosen), Russian letters first, then English, then signs.
std::vector<CharacterRow> CharacterRows(const StatsState& st);

/// The CSV output: a header row, then one row per character; CR LF after every row.
std::string CsvOutput(const std::vector<CharacterRow>& rows);

/// The JSON output: the path, the kind of run, the totals, every file met and every character.
/// Nothing in it depends on timing or on the number of threads.
std::string JsonOutput(const std::string& path, const RunOutcome& outcome, const StatsState& st,
                       const std::vector<CharacterRow>& rows);

}  // namespace tallix::cli
