#include "core/shares.h"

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

void CompFile(StatsState& st) {
    st.FileTotal = 0;
    for (CharClass c : kAllClasses) {
        for (int s = 1; s <= SlotCount(c); ++s) st.FileTotal += st.Cnt(c, s);
    }
    if (st.FileTotal == 0) return;
    for (CharClass c : kAllClasses) {
        for (int s = 1; s <= SlotCount(c); ++s) {
            const Count n = st.Cnt(c, s);
            if (n == 0) continue;  // a share of 0 never beats a record
            const float q = static_cast<float>(ShareValue(n, st.FileTotal));
            if (q > st.Top(c, s)) {
                st.Top(c, s) =
                    static_cast<float>(static_cast<double>(ShareUnits(n, st.FileTotal)) / 10000.0);
                st.TopFile(c, s) = st.CurFileName;
            }
        }
    }
}

}  // namespace tallix
