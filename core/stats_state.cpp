#include "core/stats_state.h"

namespace tallix {

void StatsState::Load() {
    fileOpened = false;
    folderOpened = false;
    codePage = CodePageChoice{};
}

void StatsState::ClearFileCounts() { fileCounts.fill(0); }

}  // namespace tallix
