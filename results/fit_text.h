#pragma once

#include <string>

#include "core/char_class.h"
#include "core/letter_fit.h"
#include "results/letter_bars.h"
#include "results/number_text.h"

namespace tallix {

/// `value` rounded to `places` decimals (half away from zero), with the format's separator:
/// 2 places of 46.2478 give "46.25". Independent of the C locale.
std::string DecimalText(double value, int places, const NumberFormat& format);

/// The measures of fit of a class as the report writes them (UTF-8), e.g.
/// "Хи-квадрат 46,25 (32 ст. свободы), расстояние 11,49 %, индекс совпадений 0,0555
/// (у нормы 0,0558)"; "Русских букв в тексте нет" without letters.
std::string FitLine(CharClass c, const LetterFit& fit, const NumberFormat& format);

}  // namespace tallix
