#pragma once

#include <QString>

#include "core/run_count.h"

namespace tallix {

/// The guard box of the start button when nothing has been chosen.
inline constexpr const char* kNothingChosenText = "Пожалуйста откройте какой-нибудь файл";
inline constexpr const char* kNothingChosenTitle = "Предупреждение!!!!";

/// The text of the box after a run that could not take place (a folder that cannot be listed,
/// a chosen file that cannot be read): the path and the system's reason.
QString FatalRunText(const RunOutcome& outcome);

/// The text of the one box after a run in which some files were not counted: each such file
/// with its reason, in the order the run met them; at most `maxListed` lines of files, then how
/// many more. Empty when every file was counted.
QString NotCountedText(const RunOutcome& outcome, int maxListed = 25);

}  // namespace tallix
