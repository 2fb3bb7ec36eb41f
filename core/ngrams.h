#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/char_class.h"

namespace tallix {

/// Where an n-gram may lie.
enum class NgramScope : std::uint8_t {
    Word,     ///< n letters of one class standing next to each other; anything else ends the run
    Letters,  ///< n letters of one class in the order they stand, everything else skipped
};

/// "word" or "letters": the scope's name on the command line and in machine outputs.
const char* NgramScopeName(NgramScope scope);
/// The scope of a name (exact, lower case); nothing for an unknown name.
std::optional<NgramScope> NgramScopeNamed(std::string_view name);

inline constexpr int kMaxNgramLength = 3;

/// Which n-grams a run counts: none (n 0), letter pairs (2) or triples (3).
struct NgramMode {
    int n = 0;
    NgramScope scope = NgramScope::Word;
    /// With triples: the pairs too, from the same count (the window shows both).
    bool withPairs = false;

    bool on() const { return n >= 2; }
    friend bool operator==(const NgramMode&, const NgramMode&) = default;
};

using NgramCount = std::int64_t;

/// The n-grams of a class: SlotCount(c) to the power n.
std::size_t NgramsOfClass(CharClass c, int n);
/// Every n-gram of both letter classes: the Russian ones first, then the English ones, each in
/// the order of their letters' slots (first letter slowest). This is the dense index.
std::size_t NgramIndexCount(int n);

/// One n-gram: its class and the slots (1-based) of its letters.
struct NgramLetters {
    CharClass cls = CharClass::Rus;
    std::array<int, kMaxNgramLength> letterSlots{};
};
/// The counts a mode gives: NgramIndexCount(n), then with withPairs the pairs' dense indexes
/// from NgramIndexCount(3) on.
std::size_t NgramSlotsOf(NgramMode mode);
/// Where the pairs of a mode withPairs begin among its counts.
inline std::size_t PairsOffset() { return NgramIndexCount(3); }

/// The n-gram at a dense index (index < NgramIndexCount(n)).
NgramLetters NgramAt(int n, std::size_t index);
/// The dense index of n letters of class c (slots 1-based).
std::size_t NgramIndexOf(int n, CharClass c, const int* slots);

/// A count of one n-gram, by dense index.
struct NgramEntry {
    std::uint32_t index = 0;
    NgramCount count = 0;
    friend bool operator==(const NgramEntry&, const NgramEntry&) = default;
};
/// The n-grams that occur in a file, in the order of their index, none with count 0.
using NgramList = std::vector<NgramEntry>;

/// The n-gram counts of a run: empty (and mode off) when the run counts none.
struct NgramTally {
    NgramMode mode;
    std::vector<NgramCount> counts;  ///< NgramSlotsOf(mode) counts, or none when off

    /// Starts a run counting `s`: every count 0.
    void Reset(NgramMode s);
    /// Every count 0 (NgramSlotsOf(mode) of them), the mode kept: what a run does first.
    void Clear();
    /// Adds a file's n-grams (counted under this mode); nothing while the mode is off.
    void Add(const NgramList& list);
    /// The sum of the counts of the n-grams (not the pairs beside triples) of class c.
    NgramCount ClassTotal(CharClass c) const;
};

/// The dense counts as a list (entries that are 0 left out).
NgramList ListOf(const std::vector<NgramCount>& counts);

}  // namespace tallix
