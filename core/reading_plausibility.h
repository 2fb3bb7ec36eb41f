#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/byte_histogram.h"
#include "core/code_page.h"
#include "core/code_tables.h"
#include "core/high_bytes.h"

namespace tallix {

/// How a sample reads in a single-byte page: its bytes above 127 sorted by HighByte, and the
/// breaks, the places where words do not go on as words of that page do: a small letter directly
/// followed by a capital one (as in "тА"), a letter directly followed by a LeadingSign (as in
/// "В«"), and a Cyrillic letter directly before or after an English one (as in "cafГ").
struct SingleByteShape {
    std::size_t lower = 0;
    std::size_t upper = 0;
    std::size_t signs = 0;  ///< both kinds
    std::size_t odd = 0;
    std::size_t breaks = 0;
};

/// The shape of the first min(size, 10000) bytes of a sample in a page.
SingleByteShape ShapeOf(const std::uint8_t* sample, std::size_t size, const HighByteTable& page);

/// The characters of a UTF-8 sample, sorted for judging whether it reads as text. Characters
/// below U+0080 are not looked at, nor a sequence cut short by the end of the sample.
struct Utf8Characters {
    std::size_t multiByte = 0;    ///< complete sequences of 2 to 4 bytes
    std::size_t cyrillic = 0;     ///< U+0400..U+04FF
    std::size_t pictographs = 0;  ///< U+1F000..U+1FAFF: emoji and other pictographs
    /// Anything but those and the characters common in Russian and English texts (U+00A0..U+024F
    /// Latin, U+0300..U+036F combining accents, U+0370..U+03FF Greek, U+2000..U+27FF punctuation,
    /// currency, letterlike signs, arrows, mathematical and technical signs, box drawing, shapes
    /// and symbols, U+FEFF byte order mark, U+FFFD replacement character); and every byte that is
    /// not part of a valid sequence.
    std::size_t foreign = 0;
};

/// The characters of the first min(size, 10000) bytes of a sample read as UTF-8.
Utf8Characters Utf8CharactersOf(const std::uint8_t* sample, std::size_t size);

/// For a sample that IsUtf8Sample accepts: true when it is to be read as UTF-8 rather than in the
/// single-byte page `singleByte` that detection would otherwise choose. Taking the sample's
/// ShapeOf in that page and its Utf8CharactersOf, in this order:
/// 1. no letter in the page, or an odd byte: UTF-8;
/// 2. a foreign character in UTF-8 (the page reads letters and signs, UTF-8 unrelated scripts or
///    unassigned codes): the page;
/// 3. a break in the page: UTF-8;
/// 4. both read as text: UTF-8 for at least 2 Cyrillic characters, a pictograph, or at least 3
///    multi-byte characters in all; the page for less, so that a tiny sample such as "Её" in
///    code page 1251 stays single-byte.
/// `sampleCounts` are the byte counts of the sample's first min(size, 10000) bytes.
bool Utf8ReadingWins(const std::uint8_t* sample, std::size_t size, const ByteCounts& sampleCounts,
                     const HighByteTable& singleByte);

/// Which code counts the case breaks; both count the same.
enum class CaseBreaksKernel {
    Fastest,   ///< the fastest one this processor runs (AVX2 where it has it)
    Portable,  ///< the one for every processor: a pair of bytes at a time
};

/// The case breaks of a sample read in each single-byte page, at the index of its CodePage (0 for
/// UTF-8): the places where a small letter is directly followed by a capital one. Of the first
/// min(size, 10000) bytes.
using CaseBreaks = std::array<std::size_t, kCodePageCount>;
CaseBreaks CaseBreaksOf(const std::uint8_t* sample, std::size_t size,
                        CaseBreaksKernel kernel = CaseBreaksKernel::Fastest);

}  // namespace tallix
