#pragma once

#include <QLocale>

#include "results/number_text.h"

namespace tallix {

/// How the window writes numbers: with the decimal separator of the user's locale.
inline NumberFormat LocaleNumberFormat() {
    return NumberFormat{QLocale().decimalPoint().toStdString()};
}

}  // namespace tallix
