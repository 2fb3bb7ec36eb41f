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

/// The measures of fit of a class as the chart page writes them under the chart (UTF-8), e.g.
/// "Хи-квадрат 46,25 (32 ст. свободы), расстояние 11,49 %, индекс совпадений 0,0555
/// (у нормы 0,0558)"; "Русских букв в тексте нет" without letters.
std::string FitLine(CharClass c, const LetterFit& fit, const NumberFormat& format);

/// What hovering a bar shows (UTF-8): "О: 123 — 10,53 % (норма 10,97 %)"; without a norm the
/// part in brackets is left out.
std::string BarToolTip(const LetterBar& bar, const NumberFormat& format);

}  // namespace tallix
