#pragma once

#include <cstdint>

#include "core/stats_state.h"

namespace tallix {

/// count × 100 / total in double precision, percent: the value compared with the records.
/// total must be above 0.
double ShareValue(Count count, Count total);

/// The share rounded to 4 decimal places, in units of 0.0001 percent (so 12.3456 % is 123456).
/// Computed exactly from the integers; a value exactly halfway goes to the even last digit.
/// total must be above 0 and count at most total.
std::int64_t ShareUnits(Count count, Count total);

/// Sets fileTotal from the file counts and raises every record that this file's share beats
/// (compared in single precision, stored rounded to 4 places), writing curFileName beside it.
/// A file with no counted character changes no record.
void RaiseRecords(StatsState& st);

/// The one step that takes a counted file into the statistics: `counts` become the file
/// counts, are added to the run totals, and raise the records (RaiseRecords).
void TakeFileCounts(StatsState& st, const SlotCounts& counts);

/// Clears the run totals, record shares and record files, as a folder run does first.
void ClearTotalsAndRecords(StatsState& st);

}  // namespace tallix
