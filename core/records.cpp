#include "core/records.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

namespace tallix {

namespace {
__extension__ typedef __int128 Wide;
__extension__ typedef unsigned __int128 Unsigned;

// 1 - 2^-40: far more than the few units in the last place that the products may be off by.
constexpr double kBelowRecord = 1.0 - 1.0 / 1099511627776.0;

// count × 100 as a double: the product, rounded once. In 128 bits where it would overflow 64,
// whose conversion is a call of the compiler's library rather than an instruction; the same
// product rounds to the same double either way.
double HundredTimes(Count count) {
    constexpr Count kLargest = std::numeric_limits<Count>::max() / 100;
    if (count <= kLargest && count >= -kLargest) return static_cast<double>(count * 100);
    return static_cast<double>(static_cast<Wide>(count) * 100);
}
}  // namespace

double ShareValue(Count count, Count total) {
    // Exact as a double up to 2^53.
    return HundredTimes(count) / static_cast<double>(total);
}

std::int64_t ShareUnits(Count count, Count total) {
    // The share is the double ShareValue, and the halfway test applies to that double's exact
    // value: q = mantissa / 2^shift exactly, so q × 10^4 splits exactly into whole units and a
    // rest in 128-bit integers.
    const double q = ShareValue(count, total);
    if (!(q > 0.0)) return 0;
    int exponent = 0;  // q = fraction × 2^exponent, 0.5 <= fraction < 1
    const double fraction = std::frexp(q, &exponent);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int shift = 53 - exponent;
    const Unsigned scaled = static_cast<Unsigned>(mantissa) * 10000u;
    if (shift <= 0) return static_cast<std::int64_t>(scaled << -shift);
    if (shift >= 127) return 0;  // q below 2^-74: far under half a unit
    const Unsigned one = Unsigned{1} << shift;
    Unsigned units = scaled >> shift;
    const Unsigned twiceRest = (scaled & (one - 1)) * 2;
    if (twiceRest > one || (twiceRest == one && (units & 1u) != 0)) ++units;
    return static_cast<std::int64_t>(units);
}

RaisedSlots RaiseShares(const SlotCounts& counts, Count total, PerSlot<float>& tops,
                        PerSlot<float>& highests) {
    RaisedSlots raised;
    if (total == 0) return raised;
    const auto t = static_cast<double>(total);
    for (std::size_t i = 1; i < kFlatSlotCount; ++i) {
        const Count n = counts[i];
        float& top = tops[i];
        float& highest = highests[i];
        // Most shares lie clearly below their record, and this test proves it without the
        // division: n·100 below bound·total by more than the rounding of these products means that
        // the quotient, and so its single-precision value, is at most the bound. A share of 0
        // never beats a record; both tests make one branch, which seldom goes the other way,
        // where the zeros of a small file would make a test of their own guess wrong.
        const float bound = top < highest ? top : highest;
        if ((n == 0) | (HundredTimes(n) < static_cast<double>(bound) * t * kBelowRecord)) continue;
        const float q = static_cast<float>(ShareValue(n, total));
        if (q > highest) highest = q;
        if (q > top) {
            top = static_cast<float>(static_cast<double>(ShareUnits(n, total)) / 10000.0);
            raised.set(i);
        }
    }
    return raised;
}

void RaiseRecords(StatsState& st) {
    Count sum = 0;
    for (std::size_t i = 1; i < kFlatSlotCount; ++i) sum += st.fileCounts[i];
    st.fileTotal = sum;
    const RaisedSlots raised = RaiseShares(st.fileCounts, sum, st.recordShares, st.highestShares);
    if (raised.none()) return;
    for (std::size_t i = 1; i < kFlatSlotCount; ++i) {
        if (raised.test(i)) st.recordFiles[i] = st.curFileName;
    }
}

void TakeFileCounts(StatsState& st, const SlotCounts& counts) {
    st.fileCounts = counts;
    st.fileCounts[0] = 0;
    for (std::size_t i = 1; i < kFlatSlotCount; ++i) st.totals[i] += counts[i];
    RaiseRecords(st);
}

Status MergeLaterRun(StatsState& st, const SlotCounts& totals, const PerSlot<float>& recordShares,
                     const PerSlot<std::string>& recordFiles, const PerSlot<float>& highestShares) {
    // Every count and every partial sum of them is at most the sum of all: that it fits is
    // enough for the totals, the class totals and the run's total of characters.
    Count all = 0;
    for (std::size_t i = 1; i < kFlatSlotCount; ++i) {
        if (totals[i] < 0 || st.totals[i] < 0 || __builtin_add_overflow(all, totals[i], &all) ||
            __builtin_add_overflow(all, st.totals[i], &all)) {
            return Status::Error(totals[i] < 0 ? "a negative count" : kCountsDoNotFit);
        }
    }
    for (std::size_t i = 1; i < kFlatSlotCount; ++i) {
        st.totals[i] += totals[i];
        // The first file of the later run whose share beat the record so far raised it in the
        // one run too; its own run had a record no higher then (a rounded share never passes a
        // share of the earlier run that it is not above), so from there on both raised alike.
        if (highestShares[i] > st.recordShares[i]) {
            st.recordShares[i] = recordShares[i];
            st.recordFiles[i] = recordFiles[i];
        }
        if (highestShares[i] > st.highestShares[i]) st.highestShares[i] = highestShares[i];
    }
    return Status::Ok();
}

void ClearTotalsAndRecords(StatsState& st) {
    st.totals.fill(0);
    st.ngrams.Clear();
    st.recordShares.fill(0.0f);
    st.highestShares.fill(0.0f);
    for (std::string& file : st.recordFiles) file.clear();
}

}  // namespace tallix
