/*
 * Builds repeatable test input for UTF-8 decoding by stringing together randomly drawn byte
 * pieces, whole characters and broken ones alike. The same count and seed give the same bytes, so
 * a failing case can be run again. The count is of pieces, not bytes: a piece holds 1 to 4 bytes,
 * and zero pieces give an empty text.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tallix::reference {

// Random UTF-8-ish text: ASCII, Russian letters, other characters of every length, broken and
// cut sequences, stray continuation bytes and bytes that never occur in UTF-8.
inline std::vector<std::uint8_t> RandomUtf8(std::size_t pieces, unsigned seed) {
    // Besides plain characters the table holds overlong forms (C0 80, E0 80 80), a surrogate (ED
    // A0 80), a value past U+10FFFF (F4 90 80 80) and sequences cut before their last byte (E2
    // 82). Lone pieces can also join: D0 followed by 91 makes the letter Б, and F0 9F 98 followed
    // by 80 a whole emoji. Adding, removing or reordering entries changes the text that a seed
    // gives.
    static const std::vector<std::string> kPieces = {"a",
                                                     "Z",
                                                     " ",
                                                     "\r\n",
                                                     "7",
                                                     "~",
                                                     "\x7F",
                                                     "\t",
                                                     "А",
                                                     "я",
                                                     "Ё",
                                                     "ё",
                                                     "Ж",
                                                     "щ",
                                                     "р",
                                                     "П",
                                                     "Ѐ",
                                                     "ѐ",
                                                     "Ґ",
                                                     "є",
                                                     "€",
                                                     "😀",
                                                     "é",
                                                     "\xEF\xBB\xBF",
                                                     "\xD0",
                                                     "\xD1",
                                                     "\x81",
                                                     "\x91",
                                                     "\xBF",
                                                     "\x80",
                                                     "\xC0\x80",
                                                     "\xE0\x80\x80",
                                                     "\xED\xA0\x80",
                                                     "\xF4\x90\x80\x80",
                                                     "\xF5",
                                                     "\xFF",
                                                     "\xE2\x82",
                                                     "\xF0\x9F\x98",
                                                     "\xD0\xD0",
                                                     "\xD1\x41"};
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < pieces; ++i) {
        // The raw generator output with a remainder is the same under every standard library,
        // which std::uniform_int_distribution doesn't promise.
        const std::string& p = kPieces[rng() % kPieces.size()];
        // Converting char to an unsigned byte keeps the bit pattern, so D0 arrives as 208 even
        // where char is signed.
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

}  // namespace tallix::reference
