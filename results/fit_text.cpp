/*
 * Turns measured numbers into text for a reader: DecimalText formats one number, and FitLine joins
 * several of them into the Russian sentence about a letter class.
 */
#include "results/fit_text.h"

#include <charconv>
#include <cmath>

namespace tallix {

std::string DecimalText(double value, int places, const NumberFormat& format) {
    if (std::isinf(value)) return value > 0 ? "∞" : "-∞";
    const double scale = std::pow(10.0, places);
    // Rounded before to_chars, which would take an exact tie to the even digit: 0.125 with 2
    // places gives 0.13 here, not 0.12.
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0) rounded = 0;  // no "-0.00"
    char buffer[64];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, places);
    // A number with too many digits for the buffer, such as 1e70, ends here.
    if (ec != std::errc()) return "?";
    std::string text(buffer, end);
    const std::size_t point = text.find('.');
    if (point != std::string::npos) text.replace(point, 1, format.decimalSeparator);
    return text;
}

std::string FitLine(CharClass c, const LetterFit& fit, const NumberFormat& format) {
    if (fit.letters == 0) {
        return c == CharClass::Rus ? "Русских букв в тексте нет" : "Английских букв в тексте нет";
    }
    // chiSquare and distance are read unchecked, so a fit with letters must carry both;
    // coincidence may be missing.
    std::string line = "Хи-квадрат " + DecimalText(*fit.chiSquare, 2, format) + " (" +
                       std::to_string(fit.degreesOfFreedom) + " ст. свободы), расстояние " +
                       DecimalText(*fit.distance, 2, format) + " %, индекс совпадений ";
    line += fit.coincidence ? DecimalText(*fit.coincidence, 4, format) : "—";
    line += " (у нормы " + DecimalText(fit.normCoincidence, 4, format) + ")";
    return line;
}

}  // namespace tallix
