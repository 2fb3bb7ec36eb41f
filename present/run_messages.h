#pragma once

#include <QString>

#include "core/run_count.h"
#include "results/number_text.h"

namespace tallix {

// The texts are the Russian sources of the catalogue; WindowText gives them in the window's
// language.

/// The guard box of the start button when nothing has been chosen.
inline constexpr const char* kNothingChosenText =
    QT_TRANSLATE_NOOP("tallix", "Пожалуйста откройте какой-нибудь файл");
inline constexpr const char* kNothingChosenTitle =
    QT_TRANSLATE_NOOP("tallix", "Предупреждение!!!!");

/// The caption while a run is under way.
inline constexpr const char* kRunningCaption = QT_TRANSLATE_NOOP("tallix", "Программа работает!!!");
/// The caption once a file is chosen, before its path, and the start button's text then.
inline constexpr const char* kFileChosenCaption = QT_TRANSLATE_NOOP("tallix", "Открыт ");
inline constexpr const char* kFileChosenButton = QT_TRANSLATE_NOOP("tallix", "Начать");
/// The caption once a folder is chosen, before its path, and the start button's text then.
inline constexpr const char* kFolderChosenCaption = QT_TRANSLATE_NOOP("tallix", "Папка ");
inline constexpr const char* kFolderChosenButton = QT_TRANSLATE_NOOP("tallix", "Жми сюда!!!");

/// The caption after a run: "Время-> " + the seconds (ElapsedText) + "c.   Букв-> " +
/// TotalCharsText, in the window's language.
QString RunCaptionText(double seconds, Count totalChars, const NumberFormat& format);

/// The text of the box after a run that could not take place (a folder that cannot be listed,
/// a chosen file that cannot be read): the path and the system's reason.
QString FatalRunText(const RunOutcome& outcome);

/// The text of the one box after a run in which not everything went as planned: the files that
/// were not counted, each with its reason, in the order the run met them, then those counted
/// although they changed while they were read; at most `maxListed` lines of files in each part,
/// then how many more. Empty when every file was counted as planned.
QString NotCountedText(const RunOutcome& outcome, int maxListed = 25);

/// How the counted files of a run were read: for a file its code page, for a folder how many
/// files each page; and whether the pages were detected or the menu's page applied (`detected`),
/// with how many readings detection found ambiguous. Empty when no file was counted.
QString PagesReadText(const RunOutcome& outcome, bool detected);

}  // namespace tallix
