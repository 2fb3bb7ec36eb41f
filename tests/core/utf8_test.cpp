/*
 * Checks the UTF-8 side of counting, from the codes of single byte pairs, through the histogram
 * and the detection of the page, up to whole files. Two plain forms supply the expected values:
 * ReferenceUtf8Counts decodes character by character, and reference::Utf8CountedByte judges a byte
 * by the one before it. Much of the work lies in where the input is cut, since a two-byte letter
 * may fall across a vector step, an Add call, a separate histogram or a file block. The last tests
 * count one text in three code pages and expect equal slots.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/code_tables.h"
#include "core/detection.h"
#include "core/scanner.h"
#include "core/utf8_histogram.h"
#include "core/utf8_pack.h"
#include "tests/reference/random_utf8.h"
#include "tests/reference/russian_text.h"
#include "tests/reference/utf8_counted_byte.h"
#include "tests/support/file_bytes.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/progress_log.h"

namespace tallix {
namespace {

using testing::Bytes;
using testing::MemoryFileSystem;
using testing::ProgressLog;

constexpr CharClass R = CharClass::Rus, E = CharClass::Eng;

// A plain decoder: code point by code point, each maximal invalid subpart skipped as a unit.
// Slot 0 gets every character in none of the classes and every invalid subpart that begins with
// a byte other than 0x80..0xBF (the characters are counted at their first byte, and such a byte
// begins no character).
SlotCounts ReferenceUtf8Counts(const std::vector<std::uint8_t>& s) {
    SlotCounts counts{};
    // Puts one complete character into its slot; whatever matches none of the lines below keeps
    // `flat` at 0.
    auto count = [&](char32_t cp) {
        int flat = 0;
        // А is U+0410, so subtracting 0x40F gives slot 1, and Я at U+042F gives 32. Small letters
        // start 0x20 higher and land in the same slots. Ё and ё lie outside both ranges and take
        // slot 33.
        if (cp >= 0x410 && cp <= 0x42F) flat = FlatIndex(R, static_cast<int>(cp - 0x40F));
        if (cp >= 0x430 && cp <= 0x44F) flat = FlatIndex(R, static_cast<int>(cp - 0x42F));
        if (cp == 0x401 || cp == 0x451) flat = FlatIndex(R, 33);
        // The range check does two jobs: it leaves spaces and control characters in slot 0, and it
        // keeps larger code points from indexing past the table.
        if (cp >= 33 && cp <= 127) flat = kWinTable[cp];
        ++counts[flat];
    };
    for (std::size_t i = 0; i < s.size();) {
        const std::uint8_t b = s[i];
        std::size_t length = 0;
        // These bounds apply to the second byte only; later bytes may be anything from 0x80 to
        // 0xBF. Four lead bytes narrow them below.
        std::uint8_t low = 0x80, high = 0xBF;
        char32_t cp = 0;
        if (b < 0x80) {
            count(b);
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            // 0xC0 and 0xC1 are not accepted as leads, since they could only begin overlong forms;
            // they fall through to the last branch.
            length = 2, cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3, cp = b & 0x0F;
            // After 0xE0 a second byte under 0xA0 would spell a point below U+0800, which has a
            // shorter form. After 0xED one above 0x9F would spell a surrogate.
            if (b == 0xE0) low = 0xA0;
            if (b == 0xED) high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4, cp = b & 0x07;
            // By the same reasoning 0xF0 needs at least 0x90 to reach U+10000, and 0xF4 allows at
            // most 0x8F to stay within U+10FFFF.
            if (b == 0xF0) low = 0x90;
            if (b == 0xF4) high = 0x8F;
        } else {
            // A stray continuation byte is skipped without a count; 0xC0, 0xC1 and 0xF5 to 0xFF
            // add one each to slot 0.
            if (b > 0xBF) ++counts[0];
            ++i;
            continue;
        }
        std::size_t k = 1;
        // Stops at the first byte that cannot continue the sequence, or at the end of the input. k
        // is then the number of bytes used, the lead included, so it is at least 1 and the outer
        // loop always moves on. For D0 41, k stays 1: D0 goes to slot 0, and 41 is read next as
        // the letter A.
        for (; k < length && i + k < s.size(); ++k) {
            const std::uint8_t c = s[i + k];
            if (k == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF)) break;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (k == length) {
            count(cp);
        } else {
            ++counts[0];
        }
        i += k;
    }
    return counts;
}

// Folds the histogram's totals per byte value into class slots, the form in which
// ReferenceUtf8Counts gives its result.
SlotCounts CountsOf(const Utf8Histogram& h) { return SlotCountsOf(h.Totals(), CodePage::Utf8); }

TEST(Utf8HistogramTest, EveryPairOfBytesMatchesThePlainForm) {
    // Each (byte before, byte) pair alone among filler, where the 32-byte, the 16-byte and the
    // one-byte path of a 56-byte piece read it.
    Utf8Histogram h;
    // A 56-byte piece divides into 32 + 16 + 8 bytes. Offset 20 lies in the first part, 40 in the
    // second and 52 in the last, so the pair meets each path once.
    for (std::size_t at : {20u, 40u, 52u}) {
        std::vector<std::uint8_t> data(56, 'Q');
        for (int a = 0; a < 256; ++a) {
            for (int b = 0; b < 256; ++b) {
                data[at] = static_cast<std::uint8_t>(a);
                data[at + 1] = static_cast<std::uint8_t>(b);
                ByteCounts expected{};
                // Starts at 1 for data[0], which the loop skips; it is always 'Q', because the
                // pair begins at offset 20 at the earliest.
                std::uint64_t characters = 1;  // each begins with a byte other than 0x80..0xBF
                for (std::size_t i = 1; i < data.size(); ++i) {
                    if (const auto c = reference::Utf8CountedByte(data[i - 1], data[i]))
                        ++expected[c];
                    characters += (data[i] & 0xC0) != 0x80;
                }
                ++expected['Q'];  // the first byte, after nothing
                std::uint64_t withByte = 0;
                for (std::size_t c = 1; c < 256; ++c) withByte += expected[c];
                // Entry 0 is what is left: characters that raised no other entry. The pair D0 90
                // gives 55 characters and 55 counted bytes, so 0; the pair D0 C0 gives 56 and 54,
                // so 2.
                expected[0] = characters - withByte;
                // One histogram serves all 3 × 65536 runs, so Clear must leave nothing of the
                // earlier totals.
                h.Clear();
                h.Add(data.data(), data.size());
                ASSERT_EQ(h.Totals(), expected) << "bytes " << a << ", " << b << " at " << at;
            }
        }
    }
}

TEST(Utf8HistogramTest, MatchesAPlainDecoderOverRandomSplits) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        const auto text = reference::RandomUtf8(seed * 1500, seed);
        const SlotCounts expected = ReferenceUtf8Counts(text);

        Utf8Histogram whole;
        whole.Add(text.data(), text.size());
        EXPECT_EQ(CountsOf(whole), expected) << "seed " << seed;

        // Pieces of random sizes, 1 to 40 bytes and now and then a long one.
        std::mt19937 rng(seed * 7);
        Utf8Histogram pieces;
        for (std::size_t at = 0; at < text.size();) {
            // The long size may come out as 0, so an empty Add is possible and must not disturb
            // what is carried from one piece to the next.
            std::size_t n = rng() % 8 == 0 ? rng() % 20000 : 1 + rng() % 40;
            n = std::min(n, text.size() - at);
            pieces.Add(text.data() + at, n);
            at += n;
        }
        EXPECT_EQ(CountsOf(pieces), expected) << "seed " << seed;
        // Added() counts bytes, not characters, and has to include every piece.
        EXPECT_EQ(pieces.Added(), text.size());

        // Side by side: each piece started after the byte before it.
        SlotCounts sum{};
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t n = std::min<std::size_t>(1 + rng() % 3000, text.size() - at);
            Utf8Histogram part;
            // A part that begins with a continuation byte cannot be judged without its lead. If
            // the text is cut between D0 and 90, the second part needs D0 to know that 90
            // completes the letter А. The first part has nothing before it and skips this.
            if (at > 0) part.StartAfter(text[at - 1]);
            part.Add(text.data() + at, n);
            const SlotCounts c = CountsOf(part);
            // Only the sum of the parts is compared, because a letter cut between two parts
            // belongs to both.
            for (int i = 0; i < kFlatSlotCount; ++i) sum[i] += c[i];
            at += n;
        }
        EXPECT_EQ(sum, expected) << "seed " << seed;
    }
}

// Runs through all 65536 pairs. Translating a code back to cp1251 must give the byte the reference
// counts, and 0 where it counts nothing.
TEST(Utf8Pack, CodesStandForTheCountedBytes) {
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const auto before = static_cast<std::uint8_t>(a), byte = static_cast<std::uint8_t>(b);
            ASSERT_EQ(Utf8CodeToCp1251(Utf8Code(before, byte)),
                      reference::Utf8CountedByte(before, byte))
                << "bytes " << a << ", " << b;
        }
    }
}

TEST(Utf8Pack, BothKernelsWriteEveryCodeInOrder) {
    // Random bytes weighted toward the leads and second bytes that matter, at every length up
    // to 200 and at every start within 32 bytes, then long pieces. Each output buffer is exactly
    // `size` bytes on the heap, so that a store past it shows under the address sanitizer.
    std::mt19937 rng(99);
    // About half of the bytes come from this list: the leads D0 and D1 of the Russian letters,
    // 0x81 and 0x91, which complete Ё and ё, values at the edges of the second-byte ranges, and
    // 0xC0, just past the continuation bytes.
    const std::uint8_t common[] = {'a',  ' ',  0,    0xD0, 0xD1, 0x81,
                                   0x91, 0x80, 0x8F, 0x90, 0xBF, 0xC0};
    auto randomBytes = [&](std::size_t n) {
        std::vector<std::uint8_t> v(n);
        for (auto& b : v) {
            b = rng() % 2 ? common[rng() % std::size(common)] : static_cast<std::uint8_t>(rng());
        }
        return v;
    };
    auto check = [&](const std::vector<std::uint8_t>& data, std::size_t from, std::size_t size) {
        // At the start of the data there is no byte before, so an ASCII letter is used, which
        // cannot be the lead of the first byte.
        const std::uint8_t before = from > 0 ? data[from - 1] : 0x41;
        std::vector<std::uint8_t> expected;
        std::uint64_t expectedContinuations = 0;
        for (std::size_t i = from; i < from + size; ++i) {
            const std::uint8_t c = Utf8Code(i > from ? data[i - 1] : before, data[i]);
            if (c != 0) expected.push_back(c);
            // The comparison adds 1 for each continuation byte, whether or not it belongs to a
            // valid sequence.
            expectedContinuations += data[i] >= 0x80 && data[i] <= 0xBF;
        }
        for (Utf8PackKernel kernel : {Utf8PackKernel::Fastest, Utf8PackKernel::Portable}) {
            std::vector<std::uint8_t> out(size);
            std::uint64_t continuations = 0;
            const std::size_t n =
                PackUtf8Codes(data.data() + from, size, before, out.data(), continuations, kernel);
            ASSERT_EQ(continuations, expectedContinuations)
                << "size " << size << " from " << from << " kernel " << static_cast<int>(kernel);
            // A kernel may leave some zero codes in its output, so n can be anything from the
            // number of nonzero codes up to `size`. The zeros are erased before the comparison,
            // which leaves the order of the others as the thing tested.
            ASSERT_GE(n, expected.size());
            ASSERT_LE(n, size);
            // Cut to n first, since only the first n bytes are the kernel's result.
            out.resize(n);
            std::erase(out, std::uint8_t{0});
            ASSERT_EQ(out, expected)
                << "size " << size << " from " << from << " kernel " << static_cast<int>(kernel);
        }
    };
    const auto data = randomBytes(300);
    // The largest piece ends at 31 + 200 = 231, well inside the 300 bytes of data.
    for (std::size_t size = 0; size <= 200; ++size) {
        for (std::size_t from = 0; from < 32; ++from) check(data, from, size);
    }
    // With one extra byte and a start at 1, the piece has a real byte before it and ends exactly
    // where the buffer ends.
    for (std::size_t size : {4096u, 8191u, 16384u, 50001u}) check(randomBytes(size + 1), 1, size);
}

TEST(Utf8Pack, LetterCodesLeaveOutExactlyTheFirstBytesOfPairs) {
    // As above, for the n-gram counter's codes: every code in order, zeros kept, the first byte
    // of a two-byte character of 0xD0 or 0xD1 left out; the byte after the piece is read.
    std::mt19937 rng(7);
    const std::uint8_t common[] = {'a', ' ', 0, 0xD0, 0xD1, 0x81, 0x91, 0x80, 0xBF, 0xC0, 0xE2};
    // The largest piece ends at 39 + 300 = 339, so the byte after a piece, which the rule below
    // looks at, always exists.
    std::vector<std::uint8_t> data(400);
    for (auto& b : data) {
        b = rng() % 3 ? common[rng() % std::size(common)] : static_cast<std::uint8_t>(rng());
    }
    for (std::size_t size = 0; size <= 300; ++size) {
        for (std::size_t from = 0; from < 40; ++from) {
            // At the start a lead byte stands before the piece, so a continuation byte in first
            // place is coded as the second half of a letter.
            const std::uint8_t before = from > 0 ? data[from - 1] : 0xD0;
            std::vector<std::uint8_t> expected;
            for (std::size_t i = from; i < from + size; ++i) {
                // `| 1` turns 0xD0 into 0xD1, so one comparison covers both leads. In D0 90 the D0
                // is left out and only the code for 90 remains; in D0 41 the D0 stays, as 41 is
                // not a continuation byte.
                const bool first = (data[i] | 1) == 0xD1 && (data[i + 1] & 0xC0) == 0x80;
                if (!first) expected.push_back(Utf8Code(i > from ? data[i - 1] : before, data[i]));
            }
            for (Utf8PackKernel kernel : {Utf8PackKernel::Fastest, Utf8PackKernel::Portable}) {
                // The output gets 16 bytes beyond `size`, room that the PackUtf8Codes test does
                // not give; what lies past n is cut off before the comparison.
                std::vector<std::uint8_t> out(size + 16);
                const std::size_t n =
                    PackUtf8LetterCodes(data.data() + from, size, before, out.data(), kernel);
                out.resize(n);
                ASSERT_EQ(out, expected) << "size " << size << " from " << from << " kernel "
                                         << static_cast<int>(kernel);
            }
        }
    }
}

TEST(Utf8HistogramTest, NamedTexts) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::pair<SlotRef, Count>> counts;
        // Characters in the classes only. A character counted in a slot that `counts` does not
        // list makes this sum too large.
        Count total;
    };
    // Some literals are split after a hex escape because the escape would otherwise take in the
    // next letter: in "\xD0" "A" the A is itself a hex digit.
    const Case cases[] = {
        {"capital and small fold together",
         "Аа Яя Ёё",
         {{{R, 1}, 2}, {{R, 32}, 2}, {{R, 33}, 2}},
         6},
        {"the BOM is not counted",
         "\xEF\xBB\xBF"
         "a",
         {{{E, 1}, 1}},
         1},
        {"other Cyrillic letters are not counted", "ЀЂЃЄЅІЇЈЉЊЋЌЍЎЏѐђѓєѕіїјљњћќѝўџ", {}, 0},
        {"a broken sequence keeps the byte that broke it",
         "\xD0"
         "A\xD1"
         "b",
         {{{E, 1}, 1}, {{E, 2}, 1}},
         2},
        {"a lead after a lead", "\xD0\xD0\x90", {{{R, 1}, 1}}, 1},
        {"stray continuation bytes", "\x90\x90\x81", {}, 0},
        {"a cut sequence at the end", "Б\xD0", {{{R, 2}, 1}}, 1},
        {"four-byte and three-byte characters", "€😀é", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto bytes = Bytes(c.text);
        Utf8Histogram h;
        h.Add(bytes.data(), bytes.size());
        const SlotCounts got = CountsOf(h);
        Count total = 0;
        for (std::size_t i = 1; i < got.size(); ++i) total += got[i];
        EXPECT_EQ(total, c.total);
        for (const auto& [ref, n] : c.counts) EXPECT_EQ(got[FlatIndex(ref.cls, ref.slot)], n);
        // Compares slot 0 as well, which the total above leaves out.
        EXPECT_EQ(got, ReferenceUtf8Counts(bytes));
    }
}

bool IsUtf8(const std::string& s) {
    const auto b = Bytes(s);
    return IsUtf8Sample(b.data(), b.size());
}

TEST(Utf8Detection, Cases) {
    // Used to build samples of exactly 10000 bytes that end inside a sequence: 2 + 9997 + 1 with
    // the cut D0, and 2 + 9995 + 3 with the cut four-byte character.
    const std::string ascii9999(9999, 'x');
    struct Case {
        const char* what;
        std::string sample;
        // The answer of IsUtf8Sample alone; `page` is the final choice of DetectCodePage, which
        // picks Dos or Win when this is false.
        bool utf8;
        CodePage page;
    };
    // A sample passes as UTF-8 when it holds at least one complete multi-byte sequence and no
    // broken one. A sequence cut by the end is forgiven but proves nothing by itself, and a BOM
    // counts as a complete sequence.
    const Case cases[] = {
        {"Russian text", "Привет, мир!", true, CodePage::Utf8},
        {"one multi-byte character among ASCII", "price: 5 €", true, CodePage::Utf8},
        {"ASCII only goes to the Dos/Win judge", "Hello, world!", false, CodePage::Dos},
        {"empty", "", false, CodePage::Dos},
        {"a BOM, then ASCII", "\xEF\xBB\xBFHello", true, CodePage::Utf8},
        {"a BOM, then Russian",
         "\xEF\xBB\xBF"
         "Ёж",
         true, CodePage::Utf8},
        {"cut by the end of the sample", "Ж" + ascii9999.substr(2) + "\xD0", true, CodePage::Utf8},
        {"cut in a 4-byte character", "Ж" + ascii9999.substr(4) + "\xF0\x9F\x98", true,
         CodePage::Utf8},
        {"only a cut sequence: no complete one", ascii9999 + "\xD0", false, CodePage::Win},
        {"a broken sequence inside",
         "Жx\xD0"
         "A",
         false, CodePage::Win},
        {"a lone continuation byte", "Ж\x80", false, CodePage::Dos},
        {"overlong form", "Ж\xC0\x80", false, CodePage::Dos},
        {"overlong three bytes", "Ж\xE0\x80\x80", false, CodePage::Dos},
        {"surrogate", "Ж\xED\xA0\x80", false, CodePage::Dos},
        {"above U+10FFFF", "Ж\xF4\x90\x80\x80", false, CodePage::Dos},
        {"byte F5", "Ж\xF5", false, CodePage::Win},
        {"highest code point", "\xF4\x8F\xBF\xBF", true, CodePage::Utf8},
        // "Рё" in cp1251 is D0 B8, a valid UTF-8 "и"; the next cp1251 letters break it.
        {"cp1251 that starts like UTF-8", "\xD0\xB8\xF1\xF1\xEA\xE8\xE9 \xF2\xE5\xEA\xF1\xF2",
         false, CodePage::Win},
        {"cp866 Russian", "\x8F\xE0\xA8\xA2\xA5\xE2", false, CodePage::Dos},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsUtf8(c.sample), c.utf8) << c.what;
        const auto b = Bytes(c.sample);
        EXPECT_EQ(DetectCodePage(b.data(), b.size()), c.page) << c.what;
    }
}

TEST(Utf8Detection, OnlyTheFirst10000BytesAreJudged) {
    const std::string head = "Ж" + std::string(9998, 'x');  // exactly 10000 bytes
    // Ж takes two bytes, so the invalid bytes added in the next line start at offset 10000, just
    // outside the sample. Cut to 9999 bytes, the same head puts 0xFF at offset 9999, the last one
    // judged.
    EXPECT_TRUE(IsUtf8(head + "\xFF\xFF"));
    EXPECT_FALSE(IsUtf8(head.substr(0, 9999) + "\xFF"));
}

TEST(Utf8Scan, OneTextInThreeCodePagesCountsTheSame) {
    std::string text =
        "Съешь же ещё этих мягких французских булок, да выпей чаю. ЁЛКА И ЁЖ.\r\n"
        "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ абвгдежзийклмнопрстуфхцчшщъыьэюя\r\n"
        "The quick brown fox jumps over the lazy dog! 0123456789 #$%&'()*+,-./:;<=>?@[\\]^_`{|}~\n";
    while (text.size() < 25000) text += text;  // several blocks, sequences across boundaries
    const std::vector<std::uint8_t> utf8 = Bytes(text);
    MemoryFileSystem fs;
    fs.Put("/utf8.txt", utf8);
    fs.Put("/win.txt", reference::InCodePage(text, CodePage::Win));
    fs.Put("/dos.txt", reference::InCodePage(text, CodePage::Dos));

    StatsState st;
    st.Load();
    ASSERT_TRUE(CountFile(st, fs, "/utf8.txt", nullptr).ok());
    EXPECT_EQ(st.codePage.page, CodePage::Utf8);
    // A copy has to be taken here, because the next CountFile replaces the counts in the state.
    const SlotCounts utf8Counts = st.fileCounts;
    EXPECT_EQ(st.fileTotal, [&] {
        const SlotCounts reference = ReferenceUtf8Counts(utf8);
        Count t = 0;
        // Starts at 1 because fileTotal does not include the characters of slot 0.
        for (std::size_t i = 1; i < reference.size(); ++i) t += reference[i];
        return t;
    }());
    EXPECT_GT(st.FileCount(R, 33), 0);

    ASSERT_TRUE(CountFile(st, fs, "/dos.txt", nullptr).ok());
    EXPECT_EQ(st.codePage.page, CodePage::Dos);
    // Slot 0 must agree too. Each character of this text is one byte in cp866 and cp1251, so the
    // UTF-8 scan has to count spaces and line ends by character as well.
    EXPECT_EQ(st.fileCounts, utf8Counts);

    ASSERT_TRUE(CountFile(st, fs, "/win.txt", nullptr).ok());
    EXPECT_EQ(st.codePage.page, CodePage::Win);
    EXPECT_EQ(st.fileCounts, utf8Counts);
}

TEST(Utf8Scan, SequencesAcrossBlockBoundariesAndTheMenuChoice) {
    // "Жук" opens the file (so that it is judged UTF-8), then ASCII up to one byte before each
    // block boundary, where a two-byte letter straddles it.
    std::vector<std::uint8_t> bytes = Bytes("Жук");
    for (std::size_t boundary : {10000u, 20000u, 30000u}) {
        // Fills with spaces up to one byte before the boundary, so D0 is the last byte of one
        // block and 81 the first of the next. For 10000 they take offsets 9999 and 10000. Each
        // boundary lies beyond the current size, so resize only adds bytes.
        bytes.resize(boundary - 1, ' ');
        bytes.push_back(0xD0);  // Ё: D0 81
        bytes.push_back(0x81);
    }
    bytes.resize(40000, ' ');  // then an empty last block
    MemoryFileSystem fs;
    fs.Put("/f", bytes);
    ProgressLog log;
    auto scan = ScanFile(fs, "/f", true, CodePage::Win, &log);
    ASSERT_TRUE(scan.ok()) << scan.error();
    EXPECT_EQ(scan->page, CodePage::Utf8);
    // One Ё for each of the three boundaries. If a lead byte were forgotten between blocks, these
    // letters would be missing here.
    EXPECT_EQ(scan->counts[FlatIndex(R, 33)], 3);
    EXPECT_EQ(scan->counts[FlatIndex(R, 7)], 1);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"max 40000", "min 0", "value 1", "value 10001",
                                                   "value 20001", "value 30001", "value 40001",
                                                   "value 40000"}))
        << "progress moves by bytes";

    // Without detection the menu decides: UTF-8 chosen reads a cp1251 file's letters as invalid.
    StatsState st;
    st.Load();
    // Detection is turned off and the page set by hand, so the bytes themselves have no say in the
    // choice.
    st.codePage = {false, CodePage::Utf8};
    fs.Put("/cp1251", std::string("\xCF\xF0\xE8\xE2\xE5\xF2 ok"));
    ASSERT_TRUE(CountFile(st, fs, "/cp1251", nullptr).ok());
    // Only the two letters of "ok" count: none of the six Russian bytes is followed by a
    // continuation byte, so each is invalid as UTF-8. Under the Win table the same file gives 6 +
    // 2 = 8.
    EXPECT_EQ(st.fileTotal, 2);
    EXPECT_EQ(st.codePage.page, CodePage::Utf8);
    st.codePage.page = CodePage::Win;
    ASSERT_TRUE(CountFile(st, fs, "/cp1251", nullptr).ok());
    EXPECT_EQ(st.fileTotal, 8);
}

TEST(Utf8Scan, CodePageNames) {
    EXPECT_STREQ(CodePageName(CodePage::Win), "win");
    EXPECT_STREQ(CodePageName(CodePage::Dos), "dos");
    EXPECT_STREQ(CodePageName(CodePage::Utf8), "utf8");
    // Each name has to lead back to its own page, so names must be unique in the table.
    for (const CodePageInfo& info : kCodePages) EXPECT_EQ(CodePageNamed(info.name), info.page);
    // An unknown name gives nullopt, not a default page. "auto" is no page, and the comparison
    // respects case, so "WIN" is unknown as well.
    EXPECT_EQ(CodePageNamed("auto"), std::nullopt);
    EXPECT_EQ(CodePageNamed("WIN"), std::nullopt);
}

}  // namespace
}  // namespace tallix
