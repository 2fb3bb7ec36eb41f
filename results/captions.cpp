/*
 * Builds a run's caption; the number format reaches the seconds, not the total.
 */
#include "results/captions.h"

namespace tallix {

std::string RunCaption(double seconds, Count totalChars, const NumberFormat& format) {
    return "Время-> " + ElapsedText(seconds, format) + "c.   Букв-> " + TotalCharsText(totalChars);
}

}  // namespace tallix
