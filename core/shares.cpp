#include "core/shares.h"

#include <array>
#include <cstddef>
#include <string>

namespace tallix {

double ShareValue(Count count, Count total) {
    return static_cast<double>(count * 100) / static_cast<double>(total);
}

namespace {
__extension__ typedef __int128 Wide;
}  // namespace

std::int64_t ShareUnits(Count count, Count total) {
    // count × 10^6 / total, rounded half to even; 128-bit so that no count can overflow it.
    const Wide num = static_cast<Wide>(count) * 1000000;
    const Wide q = num / total;
    const Wide twiceRest = (num % total) * 2;
    Wide r = q;
    if (twiceRest > total || (twiceRest == total && (q & 1) != 0)) ++r;
    return static_cast<std::int64_t>(r);
}

namespace {

// 1 - 2^-40: far more than the few units in the last place that the products may be off by.
constexpr double kBelowRecord = 1.0 - 1.0 / 1099511627776.0;

// Raises the records of one class that this file's shares beat.
template <std::size_t N, std::size_t M, std::size_t K>
void RaiseRecords(const std::array<Count, N>& cnt, std::array<float, M>& top,
                  std::array<std::string, K>& topFile, int slots, Count total,
                  const std::string& name) {
    const auto t = static_cast<double>(total);
    for (int s = 1; s <= slots; ++s) {
        const auto i = static_cast<std::size_t>(s);
        const Count n = cnt[i];
        if (n == 0) continue;  // a share of 0 never beats a record
        // Most shares lie clearly below their record, and this test proves it without the
        // division: n·100 below top·total by more than the rounding of these products means that
        // the quotient, and so its single-precision value, is at most top.
        if (static_cast<double>(n * 100) < static_cast<double>(top[i]) * t * kBelowRecord) {
            continue;
        }
        const float q = static_cast<float>(ShareValue(n, total));
        if (q > top[i]) {
            top[i] = static_cast<float>(static_cast<double>(ShareUnits(n, total)) / 10000.0);
            topFile[i] = name;
        }
    }
}

template <std::size_t N>
Count SumOf(const std::array<Count, N>& cnt, int slots) {
    Count sum = 0;
    for (int s = 1; s <= slots; ++s) sum += cnt[static_cast<std::size_t>(s)];
    return sum;
}

}  // namespace

void CompFile(StatsState& st) {
    st.FileTotal =
        SumOf(st.RusCnt, kRusSlots) + SumOf(st.EngCnt, kEngSlots) + SumOf(st.SignCnt, kSignSlots);
    if (st.FileTotal == 0) return;
    RaiseRecords(st.RusCnt, st.RusTop, st.RusTopFile, kRusSlots, st.FileTotal, st.CurFileName);
    RaiseRecords(st.EngCnt, st.EngTop, st.EngTopFile, kEngSlots, st.FileTotal, st.CurFileName);
    RaiseRecords(st.SignCnt, st.SignTop, st.SignTopFile, kSignSlots, st.FileTotal, st.CurFileName);
}

}  // namespace tallix
