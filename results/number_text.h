#pragma once

#include <string>

#include "core/stats_state.h"

namespace tallix {

/// How numbers are written: the decimal separator of the user's locale ("." or "," ...).
struct NumberFormat {
    std::string decimalSeparator = ".";
};

/// A count in plain decimal digits: no sign, grouping or leading zeros; 0 gives "0".
std::string CountText(Count count);

/// The share of `count` in `total`, rounded to 4 places as ShareUnits rounds it (the double,
/// half to even), without trailing zeros or a separator for whole numbers: 1 of 3 gives 33.3333,
/// 1 of 8 gives 12.5, 3 of 3 gives 100, 3 of 80000 gives 0.0037.
/// A count of 0 gives "0" whatever the total.
std::string ShareText(Count count, Count total, const NumberFormat& format);

/// A record share (single precision) rounded to 7 significant digits, written like ShareText.
std::string BestShareText(float share, const NumberFormat& format);

/// totalChars as the caption and the report show it: a leading space, then the digits.
std::string TotalCharsText(Count total);

/// Seconds with exactly two decimals ("0.00" pattern), rounded.
std::string ElapsedText(double seconds, const NumberFormat& format);

}  // namespace tallix
