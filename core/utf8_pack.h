#pragma once

#include <cstddef>
#include <cstdint>

namespace tallix {

/// The one-byte code that Utf8Histogram counts for the character whose UTF-8 bytes end with
/// `byte`, `before` being the byte in front of it: a byte below 0x80 is its own code, the second
/// byte of a character U+0400..U+043F (after 0xD0) too, that of U+0440..U+047F (after 0xD1) is
/// moved up by 0x40; everything else is 0. Cheaper to work out than the cp1251 byte, which
/// Utf8CodeToCp1251 gives once for the totals.
constexpr std::uint8_t Utf8Code(std::uint8_t before, std::uint8_t byte) {
    if (byte < 0x80) return byte;
    if (byte > 0xBF) return 0;
    if (before == 0xD0) return byte;
    if (before == 0xD1) return static_cast<std::uint8_t>(byte + 0x40);
    return 0;
}

/// The code page 1251 byte of a Utf8Code, or 0 when it stands for no counted character:
/// А..я give 192..255, Ё and ё 168 and 184.
constexpr std::uint8_t Utf8CodeToCp1251(std::uint8_t code) {
    if (code < 0x80) return code;
    if (code < 0xC0) {  // after 0xD0: А..п at 0x90..0xBF, Ё at 0x81
        if (code >= 0x90) return static_cast<std::uint8_t>(code + 0x30);
        return code == 0x81 ? 168 : 0;
    }
    const auto second = static_cast<std::uint8_t>(code - 0x40);  // after 0xD1: р..я, ё at 0x91
    if (second <= 0x8F) return static_cast<std::uint8_t>(second + 0x70);
    return second == 0x91 ? 184 : 0;
}

/// Which code turns UTF-8 into Utf8Codes.
enum class Utf8PackKernel {
    Fastest,   ///< the fastest one this processor runs (AVX2 where it has it)
    Portable,  ///< the one for every processor: SSE2 where the compiler targets it, else plain
};

/// Writes Utf8Code(data[i - 1], data[i]) for each i in order to out, `before` standing in front
/// of data[0], and returns how many codes it wrote. Codes that are 0 may be left out (the AVX2
/// kernel leaves out most of them), so the result lies between the number of codes that are not
/// 0 and `size`. out must hold `size` bytes and may be written anywhere in [0, size). Adds the
/// number of bytes 0x80..0xBF of data[0..size) to `continuations`.
std::size_t PackUtf8Codes(const std::uint8_t* data, std::size_t size, std::uint8_t before,
                          std::uint8_t* out, std::uint64_t& continuations,
                          Utf8PackKernel kernel = Utf8PackKernel::Fastest);

/// What the n-gram counter reads of UTF-8: Utf8Code(data[i - 1], data[i]) for each i in order,
/// `before` standing in front of data[0], leaving out exactly the bytes that begin a Cyrillic
/// letter's pair of bytes (0xD0 or 0xD1 followed by a continuation byte), so that the code of
/// every letter stands next to those of the characters beside it. Any other character gives at
/// least one code, 0 when it is no letter. Reads data[size] (the byte after) too, and returns
/// how many codes it wrote; out must hold size + 16 bytes.
std::size_t PackUtf8LetterCodes(const std::uint8_t* data, std::size_t size, std::uint8_t before,
                                std::uint8_t* out, Utf8PackKernel kernel = Utf8PackKernel::Fastest);

}  // namespace tallix
