/*
 * Holds a run's letter counts against a norm and formats the resulting numbers. Compare fills
 * shares and fits per letter class, in arrays that Index maps to 0 for Rus and 1 otherwise. Fit
 * and Of read them later, and both turn Sign away first because Index would take it for Eng.
 */
#include "results/comparison.h"

#include <cmath>

#include "results/fit_text.h"

namespace tallix {

namespace {

std::size_t Index(CharClass c) { return c == CharClass::Rus ? 0 : 1; }

}  // namespace

const LetterFit* Comparison::Fit(CharClass c) const {
    if (c == CharClass::Sign) return nullptr;
    const std::optional<LetterFit>& f = fits[Index(c)];
    return f ? &*f : nullptr;
}

std::optional<Comparison::Letter> Comparison::Of(SlotRef slot) const {
    if (slot.cls == CharClass::Sign) return std::nullopt;
    // Slots count from 1. Slot 0 would wrap to a huge index, which the bound check below turns
    // into no result.
    const auto i = static_cast<std::size_t>(slot.slot - 1);
    const std::vector<double>& run = letterShares[Index(slot.cls)];
    if (i >= run.size()) return std::nullopt;
    Letter letter;
    letter.letterShare = run[i];
    if (const std::vector<double>* shares = norm.Shares(slot.cls)) {
        letter.normShare = (*shares)[i];
        letter.difference = letter.letterShare - *letter.normShare;
    }
    return letter;
}

Comparison Compare(const StatsState& st, std::string normName, LetterNorm norm) {
    Comparison out;
    out.normName = std::move(normName);
    out.norm = std::move(norm);
    for (CharClass c : {CharClass::Rus, CharClass::Eng}) {
        std::vector<Count> counts;
        Count total = 0;
        for (int s = 1; s <= SlotCount(c); ++s) {
            counts.push_back(st.Total(c, s));
            total += counts.back();
        }
        std::vector<double>& shares = out.letterShares[Index(c)];
        // Shares are taken within the class: 3 of 12 Russian letters give 25, however many English
        // ones there are. A class without letters gets zeros instead of a division by zero.
        for (Count n : counts) {
            shares.push_back(total > 0 ? static_cast<double>(n) * 100 / static_cast<double>(total)
                                       : 0.0);
        }
        if (const std::vector<double>* normShares = out.norm.Shares(c)) {
            out.fits[Index(c)] = MeasureFit(counts, *normShares);
        }
    }
    if (st.ngrams.mode.on()) out.ngrams = CompareNgrams(st.ngrams, out.norm.ngrams);
    return out;
}

std::string TrimmedDecimal(double value, const NumberFormat& format, int places) {
    // Formatting with a point first lets the trimming work for any separator: 8.5000 becomes 8.5
    // and 12.0000 becomes 12.
    std::string text = DecimalText(value, places, NumberFormat{"."});
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
    }
    // A small negative value such as -0.00001 rounds to -0.0000 and is trimmed to -0.
    if (text == "-0") text = "0";
    const std::size_t point = text.find('.');
    if (point != std::string::npos) text.replace(point, 1, format.decimalSeparator);
    return text;
}

}  // namespace tallix
