#pragma once

#include <string>
#include <vector>

#include "core/stats_state.h"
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

/// The report's bytes: cp1251, CR LF after every line (the last included).
std::string BuildReport(const ReportInput& input);

}  // namespace tallix
