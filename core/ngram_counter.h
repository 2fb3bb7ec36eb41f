#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/code_page.h"
#include "core/ngrams.h"

namespace tallix {

/// The ends of a range of a text counted on its own, which is what joining it to the ranges
/// around it needs: per stream (the one stream of characters in the word scope; the Russian
/// and the English letters in the letters scope) its first n - 1 elements and the state left
/// at its end.
struct NgramEdge {
    std::array<std::array<std::uint8_t, kMaxNgramLength - 1>, 2> head{};
    std::array<std::uint8_t, 2> headLength{};  ///< fewer than n - 1: the range holds no more
    std::array<std::uint32_t, 2> tail{};
};

/// Counts the overlapping n-grams of letters of a text, as NgramMode says, under a code page.
///
/// Every character becomes a 6-bit letter id (its flat slot for a letter, 0 for anything else)
/// and the ids of the last n characters (word scope; per class in the letters scope) roll
/// through one index into a table of 2^(6n) counters: one increment per character and no
/// branch. Word-scope pairs skip the ids: every overlapping pair of bytes has a counter of its
/// own (65536 of them). The indexes that are n letters of one class are picked out when the
/// counts are taken. A single-byte page takes the id of each byte from a table; UTF-8 is decoded
/// first, characters split by the end of one Add completed by the next.
///
/// The text may arrive in pieces of any size. A range of a text can be counted on its own
/// (StartRange, then Add, then AddLookAhead): its n-grams are those that lie wholly within it,
/// and JoinNgramRanges adds the ones that span the joints, so that the ranges of a text counted
/// side by side give what one counter over the whole text gives.
class NgramCounter {
  public:
    NgramCounter();
    ~NgramCounter();
    NgramCounter(const NgramCounter&) = delete;
    NgramCounter& operator=(const NgramCounter&) = delete;

    /// Starts a text: forgets everything, as at the start of a file.
    void Start(NgramMode mode, CodePage page);
    /// Starts a range that begins inside a text, `before` being the up to 3 bytes just before
    /// the range (fewer only at the text's start). A UTF-8 character that begins there belongs
    /// to the range before; the edge of this range is kept (see Edge).
    void StartRange(NgramMode mode, CodePage page, const std::uint8_t* before, std::size_t size);
    /// Counts data[0..size) as what follows the text added so far.
    void Add(const std::uint8_t* data, std::size_t size);
    /// Ends a range that ends inside a text: `after` is the up to 3 bytes just after it, which
    /// complete a UTF-8 character that the range's end cut.
    void AddLookAhead(const std::uint8_t* after, std::size_t size);

    /// The n-grams counted since Start (or StartRange), and clears them.
    NgramList Take();
    /// The edge of a range begun by StartRange, once all of it was added.
    const NgramEdge& Edge() const { return edge_; }

  private:
    void Count(const std::uint8_t* data, std::size_t size, const std::uint8_t* ids);
    void CountCodes(const std::uint8_t* codes, std::size_t size);
    void AddUtf8(const std::uint8_t* data, std::size_t size);
    void NoteHeads(const std::uint8_t* data, std::size_t size, const std::uint8_t* ids);
    void Fold();
    NgramList TakeRecalled();
    void SetTail();
    bool WithPairs() const { return mode_.withPairs && mode_.n == 3; }

    NgramMode mode_;
    bool pairs_ = false;     // word-scope pairs: counted by pairs of symbols
    std::uint8_t last_ = 0;  // the symbol before the next (pairs)
    bool utf8_ = false;
    const std::uint8_t* byteIds_ = nullptr;  // byte -> letter id under the page
    std::vector<std::uint32_t> table_;       // by rolling index
    std::vector<std::uint64_t> folded_;      // the same, once a count could overflow
    std::uint64_t unfolded_ = 0;             // increments since the last fold
    std::array<std::uint32_t, 3> state_{};   // rolling indexes: word; or -, Russian, English
    bool headsOpen_ = false;                 // the edge's heads are still being filled
    NgramEdge edge_;
    std::uint8_t before_ = 0;           // UTF-8: the byte before the next one
    bool heldLead_ = false;             // the last byte added begins a letter the next byte may end
    bool skipSecond_ = false;           // a range's first byte may end a letter of the range before
    std::vector<std::uint8_t> recall_;  // the symbols counted, while they are few
    bool recalling_ = false;
    std::vector<std::uint8_t> ids_;  // UTF-8 turned into codes (PackUtf8LetterCodes)
};

/// Adds to `counts` (dense, NgramIndexCount(mode.n)) the n-grams that span the joints of
/// ranges of one text counted on their own; `edges` are the ranges' edges in the text's order.
void JoinNgramRanges(NgramMode mode, const std::vector<NgramEdge>& edges,
                     std::vector<NgramCount>& counts);

}  // namespace tallix
