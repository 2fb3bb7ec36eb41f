#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "core/byte_histogram.h"
#include "core/code_tables.h"

namespace tallix {

/// What a byte above 127 stands for in a single-byte Cyrillic code page, as far as judging how a
/// text reads there goes.
enum class HighByte : std::uint8_t {
    Odd,  ///< box drawing, letters of other alphabets, unused codes: rare in a Cyrillic text
    Sign,  ///< a sign that may stand right after a letter: closing quotes, dashes, … ™ ® † ‡,
           ///< the no-break space and the soft hyphen
    LeadingSign,  ///< a sign that stands before a word or after a digit, never right after a
                  ///< letter: « „ ‘ ‚ ‹ № ° ± § © ¶ · • € ‰ ...
    Lower,        ///< a small letter of the Russian, Ukrainian or Belarusian alphabet (but ґ)
    Upper,        ///< a capital one
};

/// The bytes 128..255 of a page, at index byte - 128.
using HighByteTable = std::array<HighByte, 128>;

namespace detail {
constexpr void Mark(HighByteTable& t, std::initializer_list<int> bytes, HighByte what) {
    for (int b : bytes) t[static_cast<std::size_t>(b - 128)] = what;
}
constexpr void MarkRange(HighByteTable& t, int from, int to, HighByte what) {
    for (int b = from; b <= to; ++b) t[static_cast<std::size_t>(b - 128)] = what;
}
constexpr HighByteTable MakeWinHighBytes() {
    HighByteTable t{};
    MarkRange(t, 0xC0, 0xDF, HighByte::Upper);
    MarkRange(t, 0xE0, 0xFF, HighByte::Lower);
    // Ґ and ґ are left odd: rare in any text, and "Вґ" is the acute accent U+00B4 in UTF-8.
    Mark(t, {0xA8, 0xA1, 0xAA, 0xAF, 0xB2}, HighByte::Upper);  // Ё Ў Є Ї І
    Mark(t, {0xB8, 0xA2, 0xBA, 0xBF, 0xB3}, HighByte::Lower);  // ё ў є ї і
    Mark(t, {0x85, 0x86, 0x87, 0x92, 0x93, 0x94, 0x96, 0x97, 0x99, 0x9B, 0xA0, 0xAD, 0xAE, 0xBB},
         HighByte::Sign);  // … † ‡ ’ “ ” – — ™ › no-break space, soft hyphen, ® »
    Mark(t,
         {0x82, 0x84, 0x88, 0x89, 0x8B, 0x91, 0x95, 0xA4, 0xA6, 0xA7, 0xA9, 0xAB, 0xAC, 0xB0, 0xB1,
          0xB5, 0xB6, 0xB7, 0xB9},
         HighByte::LeadingSign);  // ‚ „ € ‰ ‹ ‘ • ¤ ¦ § © « ¬ ° ± µ ¶ · №
    return t;
}
constexpr HighByteTable MakeDosHighBytes() {
    HighByteTable t{};
    MarkRange(t, 0x80, 0x9F, HighByte::Upper);
    MarkRange(t, 0xA0, 0xAF, HighByte::Lower);
    MarkRange(t, 0xE0, 0xEF, HighByte::Lower);
    Mark(t, {0xF0, 0xF2, 0xF4, 0xF6}, HighByte::Upper);  // Ё Є Ї Ў
    Mark(t, {0xF1, 0xF3, 0xF5, 0xF7}, HighByte::Lower);  // ё є ї ў
    Mark(t, {0xFF}, HighByte::Sign);                     // no-break space
    MarkRange(t, 0xF8, 0xFD, HighByte::LeadingSign);     // ° ∙ · √ № ¤
    return t;
}
constexpr HighByteTable MakeKoi8HighBytes() {
    HighByteTable t{};
    MarkRange(t, 0xC0, 0xDF, HighByte::Lower);
    MarkRange(t, 0xE0, 0xFF, HighByte::Upper);
    Mark(t, {0xA3}, HighByte::Lower);       // ё
    Mark(t, {0xB3}, HighByte::Upper);       // Ё
    Mark(t, {0x9A, 0x9D}, HighByte::Sign);  // no-break space, ²
    Mark(t, {0x95, 0x96, 0x97, 0x98, 0x99, 0x9C, 0x9E, 0x9F, 0xBF},
         HighByte::LeadingSign);  // ∙ √ ≈ ≤ ≥ ° · ÷ ©
    return t;
}
}  // namespace detail

/// Code page 1251.
inline constexpr HighByteTable kWinHighBytes = detail::MakeWinHighBytes();
/// Code page 866.
inline constexpr HighByteTable kDosHighBytes = detail::MakeDosHighBytes();
/// KOI8-R.
inline constexpr HighByteTable kKoi8HighBytes = detail::MakeKoi8HighBytes();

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

/// How well the bytes above 127 of a sample fit Russian text when read in a single-byte page
/// (`letters` its byte table, `page` its HighByteTable), as a log-likelihood in natural-log units
/// (0 at best, lower is worse): each byte that is a Russian letter there adds the natural log of
/// that letter's share of Russian text (kRussianLetterNorm, as a fraction), each sign adds
/// ln 0.01, and each other byte, letters of other alphabets included, ln 0.0001. `sampleCounts`
/// are the byte counts of the sample (of at most its first 10000 bytes).
double RussianFit(const ByteCounts& sampleCounts, const ByteTable& letters,
                  const HighByteTable& page);

/// The case breaks of a sample read in each page: the places where a small letter is directly
/// followed by a capital one. Of the first min(size, 10000) bytes.
struct CaseBreaks {
    std::size_t win = 0;
    std::size_t dos = 0;
    std::size_t koi8 = 0;
};
CaseBreaks CaseBreaksOf(const std::uint8_t* sample, std::size_t size);

/// How far the KOI8-R evidence must reach for a sample to be read as KOI8-R, in RussianFit units.
inline constexpr double kKoi8Margin = 8.0;
/// What one case break (see CaseBreaksOf) is worth in RussianFit units: ln 10000, as much as a
/// byte that is neither a letter nor a sign.
inline constexpr double kCaseBreakWeight = 9.210340371976184;

/// True when a sample's bytes clearly say KOI8-R. Each of its readings as KOI8-R, Win and Dos
/// gets its RussianFit less kCaseBreakWeight for each of its case breaks (see CaseBreaksOf); KOI8-R
/// when that of KOI8-R is at least kKoi8Margin above both others. KOI8-R has the small letters
/// where code page 1251 has the capitals, so a capitalised word of one is a small letter followed
/// by capitals in the other; a text in all capitals has no case break in either, and its letters
/// fit the norm only in its own page. `sampleCounts` are the byte counts of the sample's first
/// min(size, 10000) bytes.
bool Koi8ReadingWins(const std::uint8_t* sample, std::size_t size, const ByteCounts& sampleCounts);

}  // namespace tallix
