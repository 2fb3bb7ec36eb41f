#pragma once

#include <optional>
#include <span>

#include "core/stats_state.h"

namespace tallix {

/// How the letters of one class of a run fit a reference distribution (a norm).
struct LetterFit {
    Count letters = 0;  ///< letters of the class in the run (N)
    /// Pearson's chi-square: the sum over the letters of (O - E)^2 / E, O the run's count and
    /// E = N p the count the norm expects. Absent when the run has no letter; +infinity when a
    /// letter that the norm never has occurs in the run.
    std::optional<double> chiSquare;
    /// Letters that the norm has (share above 0), less one: the degrees of freedom of chiSquare.
    int degreesOfFreedom = 0;
    /// Total variation distance: half the sum over the letters of |run share - norm share|, in
    /// percent from 0 (the same distribution) to 100 (no letter in common). Absent without letters.
    std::optional<double> distance;
    /// Index of coincidence of the run: the chance that two letters drawn from it without
    /// replacement are the same, sum n (n - 1) / (N (N - 1)). Absent below two letters.
    std::optional<double> coincidence;
    /// The same chance for the norm: the sum of its squared shares.
    double normCoincidence = 0;
};

/// Measures the run's letter counts of a class against a norm. `counts` and `norm` hold one
/// entry per letter, in the same order and of the same size; the norm's entries are weights
/// in any unit (percent, counts) with a positive sum, taken relative to that sum.
LetterFit MeasureFit(std::span<const Count> counts, std::span<const double> norm);

}  // namespace tallix
