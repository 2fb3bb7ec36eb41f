#include "core/stats_state.h"

namespace tallix {

Count& StatsState::Cnt(CharClass c, int slot) {
    return c == CharClass::Rus ? RusCnt[slot] : c == CharClass::Eng ? EngCnt[slot] : SignCnt[slot];
}
Count StatsState::Cnt(CharClass c, int slot) const {
    return const_cast<StatsState*>(this)->Cnt(c, slot);
}
Count& StatsState::Sum(CharClass c, int slot) {
    return c == CharClass::Rus ? RusSum[slot] : c == CharClass::Eng ? EngSum[slot] : SignSum[slot];
}
Count StatsState::Sum(CharClass c, int slot) const {
    return const_cast<StatsState*>(this)->Sum(c, slot);
}
float& StatsState::Top(CharClass c, int slot) {
    return c == CharClass::Rus ? RusTop[slot] : c == CharClass::Eng ? EngTop[slot] : SignTop[slot];
}
float StatsState::Top(CharClass c, int slot) const {
    return const_cast<StatsState*>(this)->Top(c, slot);
}
std::string& StatsState::TopFile(CharClass c, int slot) {
    return c == CharClass::Rus   ? RusTopFile[slot]
           : c == CharClass::Eng ? EngTopFile[slot]
                                 : SignTopFile[slot];
}
const std::string& StatsState::TopFile(CharClass c, int slot) const {
    return const_cast<StatsState*>(this)->TopFile(c, slot);
}

void StatsState::Load() {
    FileOpened = false;
    WinCode = true;
    AutoCode = true;
    Utf8Code = false;
    FolderOpened = false;
}

void StatsState::ClearFileCounts() {
    for (int s = 1; s <= 33; ++s) {
        RusCnt[s] = 0;
        EngCnt[s] = 0;
    }
    for (int s = 1; s <= kSignSlots; ++s) SignCnt[s] = 0;
}

}  // namespace tallix
