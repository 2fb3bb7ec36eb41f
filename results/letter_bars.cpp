/*
 * Builds the rows of a letter chart: AlphabetSlots gives the order of the slots, and LetterBars
 * fills a bar for each and sorts them on request.
 */
#include "results/letter_bars.h"

#include <algorithm>

namespace tallix {

std::vector<int> AlphabetSlots(CharClass c) {
    std::vector<int> slots;
    // Slot 33 is left out of the loop and put in after slot 6.
    const int n = c == CharClass::Rus ? 32 : SlotCount(c);
    for (int s = 1; s <= n; ++s) {
        slots.push_back(s);
        if (c == CharClass::Rus && s == 6) slots.push_back(33);  // Ё after Е
    }
    return slots;
}

std::vector<LetterBar> LetterBars(CharClass c, std::span<const Count> counts,
                                  const std::vector<double>* norm, BarOrder order) {
    Count total = 0;
    for (Count n : counts) total += n;
    std::vector<LetterBar> bars;
    for (int slot : AlphabetSlots(c)) {
        const auto i = static_cast<std::size_t>(slot - 1);
        LetterBar bar;
        bar.slot = slot;
        bar.label = LabelUtf8(c, slot);
        bar.count = i < counts.size() ? counts[i] : 0;
        // 5 of 200 letters give 2.5; the test avoids dividing by zero.
        bar.share =
            total > 0 ? static_cast<double>(bar.count) * 100 / static_cast<double>(total) : 0;
        if (norm != nullptr && i < norm->size()) bar.normShare = (*norm)[i];
        bars.push_back(std::move(bar));
    }
    if (order == BarOrder::ByShare) {
        // Bars arrive in the alphabet's order, and a stable sort keeps it among equal counts.
        std::stable_sort(bars.begin(), bars.end(),
                         [](const LetterBar& a, const LetterBar& b) { return a.count > b.count; });
    }
    return bars;
}

}  // namespace tallix
