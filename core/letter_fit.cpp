/*
 * Scales the norm to shares that sum to 1, then compares them with the run's shares in one pass
 * over the letters.
 */
#include "core/letter_fit.h"

#include <cmath>
#include <limits>

namespace tallix {

LetterFit MeasureFit(std::span<const Count> counts, std::span<const double> norm) {
    LetterFit fit;
    double normSum = 0;
    for (double w : norm) normSum += w;
    for (std::size_t i = 0; i < counts.size(); ++i) fit.letters += counts[i];
    int normLetters = 0;
    for (double w : norm) {
        const double p = w / normSum;
        fit.normCoincidence += p * p;
        if (w > 0) ++normLetters;
    }
    fit.degreesOfFreedom = normLetters > 0 ? normLetters - 1 : 0;
    // What depends on the norm alone is set by now; the rest stays absent, which also avoids
    // dividing by zero.
    if (fit.letters == 0) return fit;

    const auto n = static_cast<double>(fit.letters);
    double chi = 0, diff = 0, pairs = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const auto observed = static_cast<double>(counts[i]);
        const double p = norm[i] / normSum;
        const double expected = n * p;
        if (expected > 0) {
            chi += (observed - expected) * (observed - expected) / expected;
        } else if (observed > 0) {
            // Finite terms added later leave it infinite.
            chi = std::numeric_limits<double>::infinity();
        }
        diff += std::fabs(observed / n - p);
        pairs += observed * (observed - 1);
    }
    fit.chiSquare = chi;
    // Counts 3 and 1 against equal weights: the shares differ by 0.25 twice, giving 25.
    fit.distance = 50 * diff;  // half the sum, in percent
    if (fit.letters >= 2) fit.coincidence = pairs / (n * (n - 1));
    return fit;
}

}  // namespace tallix
