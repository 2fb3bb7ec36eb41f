#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/byte_histogram.h"
#include "core/code_page.h"
#include "core/stats_state.h"

namespace tallix {

/// A character as the listing of every character keeps it: a Unicode scalar value, or, for a
/// byte that is part of no valid UTF-8 sequence, kInvalidByte + the byte (0x80..0xFF).
inline constexpr char32_t kInvalidByte = 0x110000;

/// One character and how often it occurs.
struct CharacterCount {
    char32_t code;
    Count count;
    friend bool operator==(const CharacterCount&, const CharacterCount&) = default;
};
/// Characters in the order of their codes, none with a count of 0.
using CharacterCounts = std::vector<CharacterCount>;

/// Counts of any characters: dense below U+3000 (the alphabets, punctuation and signs of most
/// texts), a hash table above, so that adding stays cheap for any number of distinct ones.
class CharacterTally {
  public:
    void Add(char32_t code, Count n) {
        if (code < kDense) {
            if (dense_.empty()) dense_.assign(kDense, 0);
            if (dense_[code] == 0 && n != 0) touched_.push_back(code);
            dense_[code] += n;
        } else {
            sparse_[code] += n;
        }
    }
    void Add(const CharacterCounts& counts) {
        for (const CharacterCount& c : counts) Add(c.code, c.count);
    }
    void Clear();
    bool empty() const { return touched_.empty() && sparse_.empty(); }
    /// Every character counted, in the order of their codes.
    CharacterCounts List() const;

  private:
    static constexpr char32_t kDense = 0x3000;
    std::vector<Count> dense_;  // empty until the first character below kDense
    std::vector<char32_t> touched_;
    std::unordered_map<char32_t, Count> sparse_;
};

/// The characters of a single-byte page's byte counts: each byte's character (see HighDecode).
CharacterCounts SingleByteCharacters(const ByteCounts& bytes, CodePage page);

/// The characters of a UTF-8 text from the Utf8Codes its Utf8Histogram counted (Codes()), which
/// give U+0001..U+007F and U+0400..U+047F, and the rest of them (Utf8OtherCharacters::List).
CharacterCounts Utf8TextCharacters(const ByteCounts& codes, const CharacterCounts& others);

/// The characters of a UTF-8 text that its Utf8Codes leave out: NUL, every character above
/// U+007F but the two-byte ones that begin with 0xD0 or 0xD1 (U+0400..U+047F), and, one entry
/// per byte, every byte that is part of no valid sequence (an invalid byte, a lead byte whose
/// sequence is broken or cut short by the end, a stray continuation byte).
///
/// The text may come in pieces; StartAfter and Finish give the bytes around it when it is a
/// range of a longer text (a chunk of a file), so that each character is counted by exactly the
/// one range its first byte lies in. Runs of ASCII and of Cyrillic letters are passed over 32
/// bytes at a time.
class Utf8OtherCharacters {
  public:
    /// Forgets everything, as at the start of a text.
    void Clear();
    /// The text is a range that follows `before[0..n)` (n <= 3, the bytes just before it): a
    /// sequence that begins there is counted by the range before.
    void StartAfter(const std::uint8_t* before, std::size_t n);
    /// Counts data[0..size) as the continuation of what was added before.
    void Add(const std::uint8_t* data, std::size_t size);
    /// Ends the text; `after[0..n)` (n <= 3) are the bytes that follow it in a longer text, none
    /// at the end of a file. A sequence cut short by the end is counted byte by byte.
    void Finish(const std::uint8_t* after, std::size_t n);
    /// The characters counted since Clear.
    CharacterCounts List() const { return tally_.List(); }

  private:
    // Completes the pending sequence with the first bytes of data; how many it took.
    std::size_t CompletePending(const std::uint8_t* data, std::size_t size);
    void Scan(const std::uint8_t* data, std::size_t size, std::size_t from);

    CharacterTally tally_;
    std::uint8_t pending_[4] = {};  // a valid beginning of a sequence cut by the end of a piece
    std::size_t pendingSize_ = 0;
    bool pendingForeign_ = false;  // it began before the range: not this range's to count
};

}  // namespace tallix
