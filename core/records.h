#pragma once

#include <bitset>
#include <cstdint>

#include "core/result.h"
#include "core/stats_state.h"

namespace tallix {

/// count × 100 / total in double precision, percent: the value compared with the records.
/// total must be above 0.
double ShareValue(Count count, Count total);

/// The share rounded to 4 decimal places, in units of 0.0001 percent (so 12.3456 % is 123456):
/// ShareValue, the double, rounded to the nearest unit, a double that lies exactly halfway going
/// to the even unit. The halfway test is made on the double's exact value, not on the fraction
/// count × 100 / total: 3 of 80000 is a decimal tie, 0.00375, but its double lies below it and
/// gives 0.0037. total must be above 0 and count at most total.
std::int64_t ShareUnits(Count count, Count total);

/// The slots whose records one file raised.
using RaisedSlots = std::bitset<kFlatSlotCount>;

/// The arithmetic of RaiseRecords on bare shares: raises every record share in `top` that this
/// file's share beats (compared in single precision, stored rounded to 4 places), keeps the
/// highest share of every slot in `highest`, and gives the slots whose records were raised.
/// `total` is the sum of `counts` over the slots; a file of total 0 raises nothing.
RaisedSlots RaiseShares(const SlotCounts& counts, Count total, PerSlot<float>& top,
                        PerSlot<float>& highest);

/// Sets fileTotal from the file counts and raises every record that this file's share beats
/// (compared in single precision, stored rounded to 4 places), writing curFileName beside it,
/// and keeps the highest share of every slot.
/// A file with no counted character changes no record.
void RaiseRecords(StatsState& st);

/// The one step that takes a counted file into the statistics: `counts` become the file
/// counts, are added to the run totals, and raise the records (RaiseRecords).
void TakeFileCounts(StatsState& st, const SlotCounts& counts);

/// Takes the results of a later run (its totals, record shares, record files and highest
/// shares) into `st` as if its files had been counted in the same run after those that made
/// `st`: totals add up; a slot's record passes to the later run exactly when a file of it had a
/// share above the record so far (its highest share is above the record share), since from
/// that file on the later run raised the record as the one run would have; highest shares
/// keep the higher. This is how the results of runs over parts of a corpus merge into those
/// of one run. Refused, with `st` left as it was, when a count of the later run is negative or
/// when all the counts together would pass what a Count holds (kCountsDoNotFit): a run's
/// total of characters must fit.
Status MergeLaterRun(StatsState& st, const SlotCounts& totals, const PerSlot<float>& recordShares,
                     const PerSlot<std::string>& recordFiles, const PerSlot<float>& highestShares);

/// Why MergeLaterRun refuses counts that do not fit.
inline constexpr const char* kCountsDoNotFit =
    "the counts add up to more than 9223372036854775807 characters";

/// Clears the run totals, n-grams, record shares, record files and highest shares, as a folder
/// run does first.
void ClearTotalsAndRecords(StatsState& st);

}  // namespace tallix
