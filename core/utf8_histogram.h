#pragma once

#include <cstddef>
#include <cstdint>

#include "core/byte_histogram.h"

namespace tallix {

/// Counts the characters of a UTF-8 text, as code page 1251 bytes, so that the Win table turns
/// the totals into slots: a character below U+0080 counts as its own byte, А..я as their cp1251
/// bytes 192..255, Ё and ё as 168 and 184. Every other character, and every byte that is not
/// part of a valid sequence, is not counted at all. Invalid input is taken the way a decoder
/// that replaces each maximal invalid subpart would take it: a broken sequence never swallows
/// the byte that broke it, so ASCII bytes always count.
///
/// Every byte is looked at once. The text may arrive in pieces of any size: a sequence cut by the
/// end of one Add is completed by the next. Pieces of one text can also be counted side by side
/// by separate objects: start each with StartAfter(the byte just before the piece); each
/// character is then counted by exactly one of them, and adding their totals gives the totals of
/// the whole text.
class Utf8Histogram {
  public:
    Utf8Histogram() : Utf8Histogram(ByteHistogram::Limits{}) {}
    /// The limits of the byte counter underneath (see ByteHistogram).
    explicit Utf8Histogram(ByteHistogram::Limits limits) : bytes_(limits) {}

    /// Forgets everything, as at the start of a text.
    void Clear();
    /// Continues a text whose byte just before the next Add is `byteBefore`.
    void StartAfter(std::uint8_t byteBefore) { last_ = byteBefore; }
    /// Counts data[0..size) as the continuation of what was added before.
    void Add(const std::uint8_t* data, std::size_t size);
    /// Counts per code page 1251 byte of every character counted so far; at index 0 the
    /// characters that have no code page 1251 byte, each counted at its first byte (a byte
    /// 0x80..0xBF begins no character), and the NUL characters. The bytes that no character has
    /// stay 0: map the totals through the Win table.
    ByteCounts Totals() const;
    /// Counts per Utf8Code (see core/utf8_pack.h) of the characters counted so far: U+0001..U+007F
    /// and U+0400..U+047F; index 0 stays meaningless.
    ByteCounts Codes() const { return bytes_.Totals(); }
    /// Bytes of UTF-8 added since Clear.
    std::uint64_t Added() const { return added_; }

  private:
    ByteHistogram bytes_;  // of Utf8Codes (see core/utf8_pack.h)
    std::uint64_t added_ = 0;
    std::uint64_t continuations_ = 0;  // bytes 0x80..0xBF added
    std::uint8_t last_ = 0;            // the byte before the next one to come
};

}  // namespace tallix
