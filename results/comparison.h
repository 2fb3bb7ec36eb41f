#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/letter_fit.h"
#include "core/stats_state.h"
#include "results/letter_norm.h"
#include "results/ngram_output.h"
#include "results/number_text.h"

namespace tallix {

/// A run's letters held against a norm, as the command line's --compare adds it to its outputs.
struct Comparison {
    std::string normName;  ///< as the user named it: "ru", "en" or the norm file's path
    LetterNorm norm;
    /// Per letter class (index 0 Rus, 1 Eng): the run's share of each letter among the class's
    /// letters, percent, slot s at s - 1 (all 0 when the run has none of them).
    std::vector<double> letterShares[2];
    /// The measures of fit of each letter class; absent for a class the norm lacks.
    std::optional<LetterFit> fits[2];

    /// The fit of class Rus or Eng; null for Sign and for a class the norm lacks.
    const LetterFit* Fit(CharClass c) const;

    /// What the outputs add to the row of a letter: its share among its class's letters, the
    /// norm's share and the difference of the two (percentage points). The norm's share and the
    /// difference are absent for a class the norm lacks; everything is absent for a sign.
    struct Letter {
        double letterShare = 0;
        std::optional<double> normShare, difference;
    };
    std::optional<Letter> Of(SlotRef slot) const;

    /// The run's n-grams held against the norm's, when the run counts n-grams.
    std::optional<NgramComparison> ngrams;
};

/// Holds the run totals of `st` against `norm`.
Comparison Compare(const StatsState& st, std::string normName, LetterNorm norm);

/// A number rounded to `places` decimals (4 unless told), trailing zeros and a trailing
/// separator dropped, as the share texts are written: 8.0416, -0.5, 12, 0 (never -0).
std::string TrimmedDecimal(double value, const NumberFormat& format, int places = 4);

}  // namespace tallix
