#pragma once

#include <string>
#include <vector>

#include "core/stats_state.h"
#include "results/comparison.h"
#include "results/rows.h"

namespace tallix {

/// What a report is made of: the rows of the three totals lists in the order they are shown,
/// and totalChars.
struct ReportInput {
    ResultRows rus, eng, sign;
    Count totalChars = 0;
};

/// The report's lines as UTF-8 text, without line ends: what a terminal shows of it. Rows whose
/// count is 0 are left out.
std::vector<std::string> ReportLines(const ReportInput& input);

/// ReportLines with a comparison: each letter's line adds its share among the class's letters,
/// the norm's share and the difference, and the measures of fit of each class stand before the
/// total. Numbers in `format`. Without a comparison the lines are ReportLines'.
/// `beforeTotal` (the n-grams' lines) stands after those, before the total.
std::vector<std::string> ComparedReportLines(const ReportInput& input, const Comparison* compare,
                                             const NumberFormat& format,
                                             const std::vector<std::string>& beforeTotal = {});

/// The report's bytes: cp1251, CR LF after every line (the last included).
std::string BuildReport(const ReportInput& input);

}  // namespace tallix
