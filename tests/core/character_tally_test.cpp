// The listing of every character: single-byte pages through their decode tables, UTF-8 by the
// Utf8Codes and the other characters, in pieces, in ranges side by side, and through a run.
#include "core/character_tally.h"

#include <gtest/gtest.h>

#include <random>
#include <string_view>
#include <vector>

#include "core/scanner.h"
#include "core/utf8.h"
#include "core/utf8_histogram.h"
#include "tests/reference/random_utf8.h"
#include "tests/reference/utf8_characters.h"
#include "tests/support/file_bytes.h"

namespace tallix {
namespace {

using testing::Bytes;

// The text cut at `cuts` (in order) into ranges counted side by side, as the chunks of a file.
CharacterCounts InRanges(const std::vector<std::uint8_t>& text, std::vector<std::size_t> cuts) {
    // With both ends added, no cuts means one range over the whole text. Equal cuts give an empty
    // range: {4, 4} on 10 bytes makes 0-4, 4-4 and 4-10.
    cuts.insert(cuts.begin(), 0);
    cuts.push_back(text.size());
    CharacterTally all;
    ByteCounts codes{};
    for (std::size_t r = 0; r + 1 < cuts.size(); ++r) {
        const std::size_t begin = cuts[r], end = cuts[r + 1];
        Utf8Histogram h;
        Utf8OtherCharacters others;
        if (begin > 0) {
            // A UTF-8 character has at most 4 bytes, so at most 3 before the cut can belong to one
            // that crosses it. A cut at 2 passes just the 2 bytes there are. The histogram needs
            // only the last byte.
            const std::size_t n = std::min<std::size_t>(begin, 3);
            h.StartAfter(text[begin - 1]);
            others.StartAfter(text.data() + begin - n, n);
        }
        h.Add(text.data() + begin, end - begin);
        others.Add(text.data() + begin, end - begin);
        // The bytes after the range let a character that the cut splits be completed. The last
        // range gets none, so a sequence still open there is cut short by the end of the text.
        others.Finish(text.data() + end, std::min<std::size_t>(text.size() - end, 3));
        const ByteCounts c = h.Codes();
        // Both halves are merged over the ranges before the listing is made, as neither alone
        // holds every character.
        for (int b = 0; b < 256; ++b) codes[b] += c[b];
        all.Add(others.List());
    }
    return Utf8TextCharacters(codes, all.List());
}

TEST(CharacterListing, Utf8InRangesAndPiecesAsThePlainDecoder) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        const auto text = reference::RandomUtf8(seed * 700, seed);
        const CharacterCounts expected = reference::Utf8Characters(text);
        EXPECT_EQ(InRanges(text, {}), expected) << "seed " << seed;
        std::mt19937 rng(seed);
        for (int round = 0; round < 20; ++round) {
            std::vector<std::size_t> cuts;
            // The limit is drawn anew on each pass, but the first pass always runs and a fifth
            // never does, so a round has 1 to 4 cuts.
            for (int k = 0; k < 1 + static_cast<int>(rng() % 4); ++k) {
                // The +1 allows a cut at the very end as well as at 0, and cuts may fall inside a
                // character.
                cuts.push_back(rng() % (text.size() + 1));
            }
            // InRanges needs ascending cuts; otherwise the unsigned `end - begin` would wrap
            // around.
            std::sort(cuts.begin(), cuts.end());
            ASSERT_EQ(InRanges(text, cuts), expected) << "seed " << seed << " round " << round;
        }
        // One object fed in pieces of every size from 1 byte up.
        for (std::size_t piece : {1u, 2u, 3u, 5u, 33u, 64u, 1000u}) {
            Utf8Histogram h;
            Utf8OtherCharacters others;
            for (std::size_t at = 0; at < text.size(); at += piece) {
                const std::size_t n = std::min(piece, text.size() - at);
                h.Add(text.data() + at, n);
                others.Add(text.data() + at, n);
            }
            // Nothing follows the text, but Finish is still needed to settle a sequence left open
            // by the last piece.
            others.Finish(nullptr, 0);
            ASSERT_EQ(Utf8TextCharacters(h.Codes(), others.List()), expected) << "piece " << piece;
        }
    }
}

TEST(CharacterListing, InvalidUtf8IsOneEntryPerByte) {
    struct Case {
        const char* what;
        std::string text;
        CharacterCounts expected;
    };
    // An invalid byte is listed as kInvalidByte plus its value. Expected entries stand in
    // ascending order of code, not in order of appearance.
    const char32_t x = kInvalidByte;
    // "A" stands in a literal of its own because the hex escape before it would take it as another
    // digit. The text with NULs needs its length given: 1+2+1+2+3+4 = 13 bytes.
    const Case cases[] = {
        {"a stray continuation byte", "a\x90", {{U'a', 1}, {x + 0x90, 1}}},
        {"a broken sequence keeps the byte that broke it",
         "\xE2\x82"
         "A",
         {{U'A', 1}, {x + 0x82, 1}, {x + 0xE2, 1}}},
        {"an overlong form", "\xC0\x80", {{x + 0x80, 1}, {x + 0xC0, 1}}},
        {"a surrogate", "\xED\xA0\x80", {{x + 0x80, 1}, {x + 0xA0, 1}, {x + 0xED, 1}}},
        {"cut short by the end", "\xF0\x9F\x98", {{x + 0x98, 1}, {x + 0x9F, 1}, {x + 0xF0, 1}}},
        {"NUL and the characters around Cyrillic",
         std::string("\0Ѐ\0Ђ€😀", 13),
         {{0, 2}, {0x400, 1}, {0x402, 1}, {0x20AC, 1}, {0x1F600, 1}}},
    };
    for (const Case& c : cases) {
        const auto bytes = Bytes(c.text);
        // The counter and the plain decoder are both held to the values written by hand, so a
        // mistake they share would still show.
        EXPECT_EQ(InRanges(bytes, {}), c.expected) << c.what;
        EXPECT_EQ(reference::Utf8Characters(bytes), c.expected) << c.what;
    }
}

TEST(CharacterListing, ASingleBytePageGivesEachByteItsCharacter) {
    ByteCounts bytes{};
    // Byte b occurs b+1 times: none is missing and all counts differ, so two swapped characters
    // would be noticed.
    for (int b = 0; b < 256; ++b) bytes[b] = static_cast<std::uint64_t>(b + 1);
    for (CodePage page : {CodePage::Win, CodePage::Dos, CodePage::Koi8r}) {
        const CharacterCounts got = SingleByteCharacters(bytes, page);
        ASSERT_EQ(got.size(), 256u) << CodePageName(page);  // 256 distinct characters each
        Count sum = 0;
        for (const CharacterCount& c : got) sum += c.count;
        EXPECT_EQ(sum, 256 * 257 / 2);
        const HighDecode& decode = *InfoOf(page).decode;
        for (int b : {0x41, 0x80, 0xC1, 0xFF}) {
            const char32_t c = DecodeByte(decode, static_cast<std::uint8_t>(b));
            // The listing is searched by character code, since its order need not follow the byte
            // values; 0x41 must be found with a count of 66.
            const auto it = std::find_if(got.begin(), got.end(),
                                         [c](const CharacterCount& e) { return e.code == c; });
            ASSERT_NE(it, got.end());
            EXPECT_EQ(it->count, b + 1);
        }
    }
}

}  // namespace
}  // namespace tallix
