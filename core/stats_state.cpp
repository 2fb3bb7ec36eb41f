/*
 * Resets the choices and the per-file counts, and takes over a finished run's results.
 */
#include "core/stats_state.h"

namespace tallix {

void StatsState::Load() {
    fileOpened = false;
    folderOpened = false;
    codePage = CodePageChoice{};
}

void StatsState::ClearFileCounts() { fileCounts.fill(0); }

void StatsState::TakeResultsOf(StatsState&& run) {
    // The state's own choices go into `run` first, so the whole-object move below brings them
    // back.
    run.fileOpened = fileOpened;
    run.folderOpened = folderOpened;
    run.filePath = std::move(filePath);
    run.folderPath = std::move(folderPath);
    *this = std::move(run);
}

}  // namespace tallix
