#pragma once

#include <string>

#include "core/run_count.h"
#include "core/stats_state.h"
#include "results/rows.h"

namespace tallix {

/// The rows the machine outputs are made from: BuildRows with a point as decimal separator,
/// whatever the locale.
ResultLists MachineRows(const StatsState& st);

/// The CSV output of MachineRows: a header row, then one row per character (Russian letters,
/// English letters, signs, each class in label order) with its class, label, count, share,
/// record share and record file; CR LF after every row.
std::string CsvOutput(const ResultLists& rows);

/// The JSON output: the path, the kind of run, the totals, every file met and every character
/// (as in CsvOutput). Nothing in it depends on timing or on the number of threads.
std::string JsonOutput(const std::string& path, const RunOutcome& outcome, const StatsState& st,
                       const ResultLists& rows);

}  // namespace tallix
