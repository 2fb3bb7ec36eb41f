#pragma once

#include <array>
#include <cstdint>

#include "core/char_class.h"

namespace tallix {

/// A class and a 1-based slot of it.
struct SlotRef {
    CharClass cls;
    int slot;
    friend bool operator==(const SlotRef&, const SlotRef&) = default;
};

/// Flat numbering of all slots used by the counting kernel: 0 means "not counted",
/// 1..33 are Rus 1..33, 34..59 are Eng 1..26, 60..102 are Sign 1..43.
inline constexpr int kFlatSlotCount = 1 + kRusSlots + kEngSlots + kSignSlots;

constexpr int FlatIndex(CharClass c, int slot) {
    switch (c) {
        case CharClass::Rus:
            return slot;
        case CharClass::Eng:
            return kRusSlots + slot;
        case CharClass::Sign:
            return kRusSlots + kEngSlots + slot;
    }
    return 0;
}

constexpr SlotRef FromFlatIndex(int flat) {
    if (flat <= kRusSlots) return {CharClass::Rus, flat};
    if (flat <= kRusSlots + kEngSlots) return {CharClass::Eng, flat - kRusSlots};
    return {CharClass::Sign, flat - kRusSlots - kEngSlots};
}

using ByteTable = std::array<std::uint8_t, 256>;

namespace detail {
constexpr std::uint8_t Flat(CharClass c, int slot) {
    return static_cast<std::uint8_t>(FlatIndex(c, slot));
}
constexpr void FillAscii(ByteTable& t) {
    for (int b = 33; b <= 64; ++b) t[b] = Flat(CharClass::Sign, b - 32);
    for (int b = 65; b <= 90; ++b) t[b] = Flat(CharClass::Eng, b - 64);
    for (int b = 91; b <= 96; ++b) t[b] = Flat(CharClass::Sign, b - 58);
    for (int b = 97; b <= 122; ++b) t[b] = Flat(CharClass::Eng, b - 96);
    for (int b = 123; b <= 127; ++b) t[b] = Flat(CharClass::Sign, b - 84);
}
constexpr ByteTable MakeWinTable() {
    ByteTable t{};
    FillAscii(t);
    t[168] = t[184] = Flat(CharClass::Rus, 33);
    for (int b = 192; b <= 223; ++b) t[b] = Flat(CharClass::Rus, b - 191);
    for (int b = 224; b <= 255; ++b) t[b] = Flat(CharClass::Rus, b - 223);
    return t;
}
constexpr ByteTable MakeDosTable() {
    ByteTable t{};
    FillAscii(t);
    for (int b = 128; b <= 159; ++b) t[b] = Flat(CharClass::Rus, b - 127);
    for (int b = 160; b <= 175; ++b) t[b] = Flat(CharClass::Rus, b - 159);
    for (int b = 224; b <= 239; ++b) t[b] = Flat(CharClass::Rus, b - 207);
    t[240] = t[241] = Flat(CharClass::Rus, 33);
    return t;
}
// KOI8-R puts the small letters at 192..223 and the capitals at 224..255, both in the order of
// this string (slots of the Russian alphabet, А = 1), with ё at 163 and Ё at 179.
constexpr int kKoi8LetterSlots[32] = {31, 1,  2,  23, 5,  6,  21, 4,  22, 9,  10,
                                      11, 12, 13, 14, 15, 16, 32, 17, 18, 19, 20,
                                      7,  3,  29, 28, 8,  25, 30, 26, 24, 27};
constexpr ByteTable MakeKoi8Table() {
    ByteTable t{};
    FillAscii(t);
    for (int i = 0; i < 32; ++i) {
        t[192 + i] = t[224 + i] = Flat(CharClass::Rus, kKoi8LetterSlots[i]);
    }
    t[163] = t[179] = Flat(CharClass::Rus, 33);
    return t;
}
}  // namespace detail

/// Code page 1251: byte -> flat slot index (0 = not counted).
inline constexpr ByteTable kWinTable = detail::MakeWinTable();
/// Code page 866: byte -> flat slot index (0 = not counted).
inline constexpr ByteTable kDosTable = detail::MakeDosTable();
/// KOI8-R: byte -> flat slot index (0 = not counted; box drawing and the other signs above 127
/// are not counted).
inline constexpr ByteTable kKoi8Table = detail::MakeKoi8Table();

}  // namespace tallix
