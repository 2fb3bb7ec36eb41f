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

/// The text of the one box after a run in which not everything went as planned: the files that
/// were not counted, each with its reason, in the order the run met them, then those counted
/// although they changed while they were read; at most `maxListed` lines of files in each part,
/// then how many more. Empty when every file was counted as planned.
QString NotCountedText(const RunOutcome& outcome, int maxListed = 25);

}  // namespace tallix
