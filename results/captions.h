#pragma once

#include <string>

#include "core/stats_state.h"
#include "results/number_text.h"

namespace tallix {

/// The caption after a run: "Время-> " + the seconds (ElapsedText) + "c.   Букв-> " +
/// TotalCharsText (UTF-8).
std::string RunCaption(double seconds, Count totalChars, const NumberFormat& format);

/// The caption while a run is under way.
inline constexpr const char* kRunningCaption = "Программа работает!!!";

/// The caption once a file is chosen, before its path, and the start button's text then.
inline constexpr const char* kFileChosenCaption = "Открыт ";
inline constexpr const char* kFileChosenButton = "Начать";
/// The caption once a folder is chosen, before its path, and the start button's text then.
inline constexpr const char* kFolderChosenCaption = "Папка ";
inline constexpr const char* kFolderChosenButton = "Жми сюда!!!";

}  // namespace tallix
