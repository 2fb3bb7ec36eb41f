#pragma once

#include <cstdint>
#include <string>

namespace tallix {

/// The three classes of counted characters.
enum class CharClass : std::uint8_t { Rus, Eng, Sign };

inline constexpr int kRusSlots = 33;   ///< А..Я in slots 1..32, Ё in slot 33
inline constexpr int kEngSlots = 26;   ///< A..Z
inline constexpr int kSignSlots = 43;  ///< codes 33..127 that are not English letters
inline constexpr int kClassCount = 3;

inline constexpr CharClass kAllClasses[kClassCount] = {CharClass::Rus, CharClass::Eng,
                                                       CharClass::Sign};

/// Number of slots of a class; slots are numbered 1..SlotCount.
constexpr int SlotCount(CharClass c) {
    return c == CharClass::Rus ? kRusSlots : c == CharClass::Eng ? kEngSlots : kSignSlots;
}

/// Code page 1251 code of the label of a slot (1-based). Rus 33 is Ё (168), Sign 43 is DEL (127).
constexpr std::uint8_t LabelCode(CharClass c, int slot) {
    switch (c) {
        case CharClass::Rus:
            return static_cast<std::uint8_t>(slot == 33 ? 168 : slot + 191);
        case CharClass::Eng:
            return static_cast<std::uint8_t>(slot + 64);
        case CharClass::Sign:
            return static_cast<std::uint8_t>(slot <= 32   ? slot + 32
                                             : slot <= 38 ? slot + 58
                                                          : slot + 84);
    }
    return 0;
}

/// Unicode code point of a code page 1251 byte for the bytes that labels use (below 128,
/// 168, 184 and 192..255); other bytes map to U+FFFD.
constexpr char32_t Cp1251ToUnicode(std::uint8_t b) {
    if (b < 128) return b;
    if (b >= 192) return 0x0410 + (b - 192);
    if (b == 168) return 0x0401;
    if (b == 184) return 0x0451;
    return 0xFFFD;
}

/// The label of a slot as UTF-8 text (one character; Sign 43 is the control character U+007F).
std::string LabelUtf8(CharClass c, int slot);

/// Name of a class as used in machine-readable output: "rus", "eng", "sign".
const char* ClassName(CharClass c);

}  // namespace tallix
