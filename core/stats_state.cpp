#include "core/stats_state.h"

namespace tallix {

void StatsState::Load() {
    FileOpened = false;
    codePage = CodePageChoice{};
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
