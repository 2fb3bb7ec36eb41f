/*
 * Reads the decimal separator from the user's locale; NumberFormat keeps its own default when the
 * locale cannot be set or its separator is empty.
 */
#include "cli/locale_format.h"

#include <clocale>
#include <string>

#include "results/text_escape.h"

namespace tallix::cli {

NumberFormat UserNumberFormat() {
    NumberFormat format;
    if (std::setlocale(LC_ALL, "") != nullptr) {
        const std::lconv* conv = std::localeconv();
        if (conv && conv->decimal_point && *conv->decimal_point) {
            format.decimalSeparator = ValidUtf8(conv->decimal_point);
        }
    }
    std::setlocale(LC_NUMERIC, "C");
    return format;
}

}  // namespace tallix::cli
