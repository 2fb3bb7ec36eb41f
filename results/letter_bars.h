#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/char_class.h"
#include "core/stats_state.h"

namespace tallix {

/// Order of the letters of a chart.
enum class BarOrder {
    Alphabet,  ///< the alphabet's order; Ё stands after Е
    ByShare,   ///< the run's most frequent letter first; equal counts in the alphabet's order
};

/// One letter of a chart: the run's count and share beside the norm's share.
struct LetterBar {
    int slot = 0;       ///< slot of the class, 1-based
    std::string label;  ///< the capital letter, UTF-8
    Count count = 0;    ///< the run's count of both cases of the letter
    double share = 0;   ///< percent of the class's letters in the run; 0 when it has none
    std::optional<double> normShare;  ///< percent of the class's letters in the norm
};

/// The letters of class Rus or Eng. `counts` holds the run's count of slot s at index s - 1;
/// `norm` (may be null) the norm's shares in the same layout.
std::vector<LetterBar> LetterBars(CharClass c, std::span<const Count> counts,
                                  const std::vector<double>* norm, BarOrder order);

/// The slots of a letter class in the alphabet's order (Rus: 1..6, 33, 7..32).
std::vector<int> AlphabetSlots(CharClass c);

}  // namespace tallix
