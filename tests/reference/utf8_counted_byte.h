#pragma once

#include <cstdint>

namespace tallix::reference {

/// The code page 1251 byte that stands for the character whose UTF-8 bytes end with `byte`,
/// `before` being the byte in front of it; 0 when `byte` completes no counted character. The
/// plain form of what Utf8Histogram counts, for the tests to check the counter against.
constexpr std::uint8_t Utf8CountedByte(std::uint8_t before, std::uint8_t byte) {
    if (byte < 0x80) return byte;
    if (byte > 0xBF) return 0;  // a lead byte or an invalid one: never the end of a character
    if (before == 0xD0) {       // U+0400..U+043F
        if (byte >= 0x90) return static_cast<std::uint8_t>(byte + 0x30);  // А..п
        return byte == 0x81 ? 168 : 0;                                    // Ё
    }
    if (before == 0xD1) {                                                 // U+0440..U+047F
        if (byte <= 0x8F) return static_cast<std::uint8_t>(byte + 0x70);  // р..я
        return byte == 0x91 ? 184 : 0;                                    // ё
    }
    return 0;
}

}  // namespace tallix::reference
