/*
 * Formats counts, shares and times as text with a separator chosen by the caller. The two share
 * functions reduce their value to a row of digits and the place of the point, and PlainDecimal
 * turns that into a decimal without exponent or surplus zeros.
 */
#include "results/number_text.h"

#include <charconv>
#include <cstdint>
#include <system_error>

#include "core/records.h"

namespace tallix {

namespace {

// Writes digits (a string of decimal digits, most significant first) as a number whose decimal
// point stands `point` digits from the left, trailing fraction zeros dropped.
std::string PlainDecimal(std::string digits, long point, const NumberFormat& format) {
    // Zeros fill the gap on either side: "50" with point -2 becomes "0050" and then 0.005, while
    // "5" with point 3 becomes 500.
    if (point <= 0) {
        digits.insert(0, static_cast<std::size_t>(-point), '0');
        point = 0;
    } else if (static_cast<std::size_t>(point) > digits.size()) {
        digits.append(static_cast<std::size_t>(point) - digits.size(), '0');
    }
    std::string whole = digits.substr(0, static_cast<std::size_t>(point));
    std::string fraction = digits.substr(static_cast<std::size_t>(point));
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    const auto firstNonZero = whole.find_first_not_of('0');
    // A whole part that is empty or all zeros is written as a single 0.
    whole = firstNonZero == std::string::npos ? "0" : whole.substr(firstNonZero);
    return fraction.empty() ? whole : whole + format.decimalSeparator + fraction;
}

}  // namespace

std::string CountText(Count count) { return std::to_string(count); }

std::string ShareText(Count count, Count total, const NumberFormat& format) {
    if (count == 0 || total <= 0) return "0";
    const std::string units = std::to_string(ShareUnits(count, total));
    // The units are ten-thousandths, so the point stands four digits from the right: 123456 gives
    // 12.3456.
    return PlainDecimal(units, static_cast<long>(units.size()) - 4, format);
}

std::string BestShareText(float share, const NumberFormat& format) {
    // Written as a negation so that NaN gives "0" as well.
    if (!(share > 0.0f)) return "0";
    // Seven significant digits: d.dddddde±x, then placed as a plain decimal.
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<double>(share),
                                   std::chars_format::scientific, 6);
    if (ec != std::errc{}) return "0";
    const std::string text(buf, end);
    const auto e = text.find('e');
    // Joins the digits around the point: 12.5 is 1.250000e+01, which gives "1250000" and exponent
    // 1, so the point goes after two digits.
    std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
    const long exponent = std::stol(text.substr(e + 1));
    return PlainDecimal(digits, exponent + 1, format);
}

std::string TotalCharsText(Count total) {
    std::string text(1, ' ');  // where a sign would stand
    text += std::to_string(total);
    return text;
}

std::string ElapsedText(double seconds, const NumberFormat& format) {
    // Negative times and NaN count as zero.
    if (!(seconds > 0.0)) seconds = 0.0;
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, seconds, std::chars_format::fixed, 2);
    if (ec != std::errc{}) return "0" + format.decimalSeparator + "00";
    std::string text(buf, end);
    const auto dot = text.find('.');
    return text.substr(0, dot) + format.decimalSeparator + text.substr(dot + 1);
}

}  // namespace tallix
