/*
 * Numbers letter n-grams densely and keeps a run's totals under those numbers. NgramIndexOf and
 * NgramAt are inverses and must keep the same layout, since NgramTally sizes, fills and sums its
 * vector by it.
 */
#include "core/ngrams.h"

namespace tallix {

const char* NgramScopeName(NgramScope scope) {
    return scope == NgramScope::Letters ? "letters" : "word";
}

std::optional<NgramScope> NgramScopeNamed(std::string_view name) {
    if (name == "word") return NgramScope::Word;
    if (name == "letters") return NgramScope::Letters;
    return std::nullopt;
}

std::size_t NgramsOfClass(CharClass c, int n) {
    std::size_t count = 1;
    for (int i = 0; i < n; ++i) count *= static_cast<std::size_t>(SlotCount(c));
    return count;
}

std::size_t NgramIndexCount(int n) {
    return NgramsOfClass(CharClass::Rus, n) + NgramsOfClass(CharClass::Eng, n);
}

NgramLetters NgramAt(int n, std::size_t index) {
    NgramLetters gram;
    const std::size_t rus = NgramsOfClass(CharClass::Rus, n);
    if (index >= rus) {
        gram.cls = CharClass::Eng;
        index -= rus;
    }
    const auto base = static_cast<std::size_t>(SlotCount(gram.cls));
    // The last letter varies fastest, so digits come off from the end; with B slots in the class,
    // offset B + 2 of a pair gives slots 2 and 3.
    for (int i = n - 1; i >= 0; --i) {
        gram.letterSlots[static_cast<std::size_t>(i)] = static_cast<int>(index % base) + 1;
        index /= base;
    }
    return gram;
}

std::size_t NgramIndexOf(int n, CharClass c, const int* slots) {
    const auto base = static_cast<std::size_t>(SlotCount(c));
    std::size_t index = 0;
    for (int i = 0; i < n; ++i) index = index * base + static_cast<std::size_t>(slots[i] - 1);
    return c == CharClass::Eng ? index + NgramsOfClass(CharClass::Rus, n) : index;
}

void NgramTally::Reset(NgramMode s) {
    mode = s;
    Clear();
}

std::size_t NgramSlotsOf(NgramMode mode) {
    if (!mode.on()) return 0;
    // The pairs' block exists only beside triples; withPairs with n 2 adds nothing.
    return NgramIndexCount(mode.n) + (mode.withPairs && mode.n == 3 ? NgramIndexCount(2) : 0);
}

void NgramTally::Clear() { counts.assign(NgramSlotsOf(mode), 0); }

void NgramTally::Add(const NgramList& list) {
    if (!mode.on()) return;
    // A mode set without Reset leaves no counters yet, so they are made here; indexes are then
    // used unchecked, so the list must match the mode.
    if (counts.empty()) Clear();
    for (const NgramEntry& e : list) counts[e.index] += e.count;
}

NgramCount NgramTally::ClassTotal(CharClass c) const {
    // Sign has no n-grams and would otherwise fall into the English range below.
    if (!mode.on() || c == CharClass::Sign) return 0;
    const std::size_t rus = NgramsOfClass(CharClass::Rus, mode.n);
    const std::size_t begin = c == CharClass::Rus ? 0 : rus;
    const std::size_t end = c == CharClass::Rus ? rus : NgramIndexCount(mode.n);
    NgramCount sum = 0;
    for (std::size_t i = begin; i < end; ++i) sum += counts[i];
    return sum;
}

NgramList ListOf(const std::vector<NgramCount>& counts) {
    NgramList list;
    // Walking upwards leaves the list sorted by index.
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (counts[i] != 0) list.push_back({static_cast<std::uint32_t>(i), counts[i]});
    }
    return list;
}

}  // namespace tallix
