#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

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

}  // namespace tallix
