#pragma once

#include <string>

#include "core/run_count.h"
#include "core/stats_state.h"
#include "results/comparison.h"
#include "results/rows.h"

namespace tallix {

/// The rows the machine outputs are made from: BuildRows with a point as decimal separator,
/// whatever the locale.
ResultLists MachineRows(const StatsState& st);

/// The CSV output of MachineRows: a header row, then one row per character (Russian letters,
/// English letters, signs, each class in label order) with its class, label, count, share,
/// record share and record file; CR LF after every row. With a comparison three columns
/// follow: letter_share (percent of the class's letters), norm_share and difference (percentage
/// points), empty for signs and for letters of a class the norm lacks.
std::string CsvOutput(const ResultLists& rows, const Comparison* compare = nullptr);

/// The JSON output: the path, the kind of run, the totals, every file met and every character
/// (as in CsvOutput). Nothing in it depends on timing or on the number of threads. With a
/// comparison, "compare" (the norm, its source and the measures of fit of each letter class,
/// null for a class the norm lacks) stands before "files", and every character carries
/// letter_share, norm_share and difference (null where CsvOutput leaves them empty).
std::string JsonOutput(const std::string& path, const RunOutcome& outcome, const StatsState& st,
                       const ResultLists& rows, const Comparison* compare = nullptr);

}  // namespace tallix
