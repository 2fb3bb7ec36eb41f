#pragma once

#include "results/number_text.h"

namespace tallix::cli {

/// Takes the user's locale from the environment (LC_ALL, LC_NUMERIC, LANG) and returns its
/// decimal separator: a comma under ru_RU.UTF-8, a point under C. Afterwards the numeric
/// category is "C" again, so that no other formatting of the process changes.
NumberFormat UserNumberFormat();

}  // namespace tallix::cli
