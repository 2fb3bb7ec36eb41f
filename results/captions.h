#pragma once

#include <string>

#include "core/stats_state.h"
#include "results/number_text.h"

namespace tallix {

/// The caption after a run: "Время-> " + the seconds (ElapsedText) + "c.   Букв-> " +
/// TotalCharsText (UTF-8).
std::string RunCaption(double seconds, Count totalChars, const NumberFormat& format);

}  // namespace tallix
