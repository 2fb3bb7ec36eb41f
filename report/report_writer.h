#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/result_lists.h"
#include "core/stats_state.h"

namespace tallix {

/// One row of a general list as shown: the label's cp1251 code and the two texts.
struct ReportRow {
    std::uint8_t labelCode;
    std::string countText;  ///< digits as the list shows them; "0" rows are left out
    std::string shareText;  ///< UTF-8 as the list shows it (locale's decimal separator)
};

/// What a report is made of: the three general lists in display order and TotalChars.
struct ReportInput {
    std::vector<ReportRow> rus, eng, sign;
    Count totalChars = 0;
};

/// The rows of LV, LV1, LV2 in display order → ReportInput.
ReportInput ReportInputFromRows(const ResultRows& lv, const ResultRows& lv1, const ResultRows& lv2,
                                Count totalChars);

/// The report's lines as UTF-8 text, without line ends: what a terminal shows of it.
std::vector<std::string> ReportLines(const ReportInput& input);

/// The report's bytes: cp1251, CR LF after every line (the last included).
std::string BuildReport(const ReportInput& input);

/// Writes the report's bytes with ReplaceFileAtomically (report/atomic_file.h), which tells what
/// becomes of links and unwritable folders; error = system text, `errorPath` the path it is about.
Status SaveReport(const std::string& path, const ReportInput& input,
                  std::string* errorPath = nullptr);

}  // namespace tallix
