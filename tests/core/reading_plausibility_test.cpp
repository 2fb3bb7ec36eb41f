#include "core/reading_plausibility.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/detection.h"
#include "core/scanner.h"
#include "tests/reference/russian_text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/memory_file_system.h"

namespace tallix {
namespace {

using testing::Bytes;
using testing::MemoryFileSystem;

CodePage Detect(const std::vector<std::uint8_t>& b) { return DetectCodePage(b.data(), b.size()); }

TEST(ShortTextDetection, SingleByteTextsThatHappenToBeValidUtf8) {
    struct Case {
        const char* text;
        CodePage savedIn;
    };
    const Case cases[] = {
        // р..я are lead bytes of three-byte sequences in cp866, а..п continuation bytes.
        {"разума,", CodePage::Dos},
        {"рад уже сам тебя", CodePage::Dos},
        // C5 B8 is a valid U+0178: both readings are plausible, and the text is tiny.
        {"Её\n", CodePage::Win},
        {"Её", CodePage::Win},
        // An English letter typed for a Russian one breaks the word, but the UTF-8 reading would
        // be characters of unrelated scripts.
        {"Cтоп.", CodePage::Dos},
        {"смеpти", CodePage::Dos},
    };
    for (const Case& c : cases) {
        const auto bytes = reference::InCodePage(c.text, c.savedIn);
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(IsUtf8Sample(bytes.data(), bytes.size())) << "not a case of the trap";
        EXPECT_EQ(Detect(bytes), c.savedIn);
    }
}

TEST(ShortTextDetection, Utf8TextsStayUtf8) {
    const char* const cases[] = {
        "Да\n",
        "Её\n",
        "Привет, мир!",
        "“Hi,” she said — and left…\n",
        "It’s the user’s file.",
        "\t   «/usr/share/dpkg».\n",
        "character («-»)",
        "with the exception of ⟨newline⟩.",
        "café",
        "László Nagy.\n",
        "recipients´ email",
        "Defaults to ´/24' if not given.",
        "50°",
        "№ 5",
        "price: 5 €",
        "😀",
        "Hello 😀\n",
        "\xEF\xBB\xBFHello",
        "» » »",  // three multi-byte characters are no longer a tiny sample
    };
    for (const char* text : cases) {
        EXPECT_EQ(Detect(Bytes(text)), CodePage::Utf8) << text;
    }
    // Fewer than three, with both readings plausible (cp1251 "В» В»"), stay single-byte.
    EXPECT_EQ(Detect(Bytes("» »")), CodePage::Win);
}

TEST(ShortTextDetection, TheScannerCountsTheRussianLettersOfSuchAText) {
    MemoryFileSystem fs;
    fs.Put("/dos.txt", reference::InCodePage("рад уже сам тебя", CodePage::Dos));
    auto scan = ScanFile(fs, "/dos.txt", true, CodePage::Win, nullptr);
    ASSERT_TRUE(scan.ok()) << scan.error();
    EXPECT_EQ(scan->page, CodePage::Dos);
    EXPECT_EQ(scan->counts[FlatIndex(CharClass::Rus, 1)], 2);   // А
    EXPECT_EQ(scan->counts[FlatIndex(CharClass::Rus, 6)], 2);   // Е
    EXPECT_EQ(scan->counts[FlatIndex(CharClass::Rus, 32)], 1);  // Я
}

TEST(ShapeOfTest, BreaksAndOddBytes) {
    struct Case {
        const char* what;
        std::string bytes;
        const HighByteTable& page;
        SingleByteShape shape;
    };
    const Case cases[] = {
        {"a capital after a small letter (Dos тА)", "\xE2\x80", kDosHighBytes, {1, 1, 0, 0, 1}},
        {"a small after a capital (Win Её)", "\xC5\xB8", kWinHighBytes, {1, 1, 0, 0, 0}},
        {"« right after a letter (Win В«)", "\xC2\xAB", kWinHighBytes, {0, 1, 1, 0, 1}},
        {"« before a word, » after it", "\xAB\xC2\xBB", kWinHighBytes, {0, 1, 2, 0, 0}},
        {"an English letter before and after", "f\xC3x", kWinHighBytes, {0, 1, 0, 0, 2}},
        {"box drawing in cp866", "\xB0\xA0", kDosHighBytes, {1, 0, 0, 1, 0}},
        {"Ukrainian letters are letters", "\xB2\xE4", kWinHighBytes, {1, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const auto b = Bytes(c.bytes);
        const SingleByteShape got = ShapeOf(b.data(), b.size(), c.page);
        EXPECT_EQ(got.lower, c.shape.lower) << c.what;
        EXPECT_EQ(got.upper, c.shape.upper) << c.what;
        EXPECT_EQ(got.signs, c.shape.signs) << c.what;
        EXPECT_EQ(got.odd, c.shape.odd) << c.what;
        EXPECT_EQ(got.breaks, c.shape.breaks) << c.what;
    }
}

TEST(CaseBreaksOfTest, EachPageCountsItsOwn) {
    struct Case {
        const char* what;
        std::string bytes;
        CaseBreaks breaks;
    };
    const Case cases[] = {
        // "Привет" in KOI8-R reads "рТЙЧЕФ" as Win; Ё (F0) is a capital as Dos.
        {"KOI8-R Привет", "\xF0\xD2\xC9\xD7\xC5\xD4", {1, 0, 0, 0}},
        // "Привет" in cp1251 reads "оПХБЕР" as KOI8-R, and х (E5) then Є (F2) as Dos.
        {"cp1251 Привет", "\xCF\xF0\xE8\xE2\xE5\xF2", {0, 1, 0, 1}},
        // KOI8-R р and П with a space or a no-break space between them.
        {"a space between", "\xD2 \xF0", {0, 0, 0, 0}},
        {"a sign between", "\xD2\x9A\xF0", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const auto b = Bytes(c.bytes);
        const CaseBreaks got = CaseBreaksOf(b.data(), b.size());
        EXPECT_EQ(got, c.breaks) << c.what;
    }
}

TEST(CaseBreaksOfTest, EveryKernelCountsEveryPairOfTheSample) {
    // Each kernel against the count of each pair, for every length around the steps of 32 bytes
    // and past the sample's 10000 bytes, on bytes that are mostly letters of some page.
    std::mt19937 rng(11);
    std::vector<std::uint8_t> data(10100);
    for (auto& b : data) b = static_cast<std::uint8_t>(rng() % 4 ? 0x80 | rng() : rng());
    auto expected = [&](std::size_t size) {
        size = std::min<std::size_t>(size, 10000);
        CaseBreaks breaks{};
        for (const CodePageInfo& info : kCodePages) {
            if (!IsSingleByte(info)) continue;
            const HighByteTable& page = *info.highBytes;
            auto is = [&](std::uint8_t b, HighByte what) {
                return b >= 0x80 && page[b - 0x80u] == what;
            };
            std::size_t& n = breaks[static_cast<std::size_t>(info.page)];
            for (std::size_t i = 1; i < size; ++i)
                n += is(data[i - 1], HighByte::Lower) && is(data[i], HighByte::Upper);
        }
        return breaks;
    };
    std::vector<std::size_t> sizes;
    for (std::size_t size = 0; size <= 200; ++size) sizes.push_back(size);
    for (std::size_t size : {4095u, 9999u, 10000u, 10001u, 10100u}) sizes.push_back(size);
    for (std::size_t size : sizes) {
        const CaseBreaks want = expected(size);
        for (CaseBreaksKernel kernel : {CaseBreaksKernel::Fastest, CaseBreaksKernel::Portable}) {
            ASSERT_EQ(CaseBreaksOf(data.data(), size, kernel), want)
                << "size " << size << " kernel " << static_cast<int>(kernel);
        }
    }
}

}  // namespace
}  // namespace tallix
