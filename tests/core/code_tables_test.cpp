/*
 * Checks the byte classifier, the slot numbering, the slot labels, UTF-8 output and the reset of
 * the statistics state. A byte maps to a class and a 1-based slot, and a class and slot map to a
 * flat index and back. The tests follow each of these steps in both directions where one exists.
 * The classifier is compared with ranges written out by hand and again with literal values, so an
 * error in the hand-written ranges does not go unnoticed.
 */
#include "core/code_tables.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/char_class.h"
#include "core/stats_state.h"
#include "core/utf8.h"

namespace tallix {
namespace {

constexpr CharClass R = CharClass::Rus, E = CharClass::Eng, S = CharClass::Sign;

// The two tables written out range by range, independently of how the code builds them.
std::optional<SlotRef> Expected(int b, bool win) {
    // Sign slots run on without a gap over three separate byte ranges: 64 gives 32, 91 gives 33,
    // 96 gives 38, 123 gives 39 and 127 gives 43.
    if (b >= 33 && b <= 64) return SlotRef{S, b - 32};
    if (b >= 65 && b <= 90) return SlotRef{E, b - 64};
    if (b >= 91 && b <= 96) return SlotRef{S, b - 58};
    if (b >= 97 && b <= 122) return SlotRef{E, b - 96};
    if (b >= 123 && b <= 127) return SlotRef{S, b - 84};
    if (win) {
        // Ё and ё lie outside the two blocks of 32 letters, so both cases share slot 33, after Я
        // in slot 32.
        if (b == 168 || b == 184) return SlotRef{R, 33};
        if (b >= 192 && b <= 223) return SlotRef{R, b - 191};
        if (b >= 224) return SlotRef{R, b - 223};
    } else {
        if (b >= 128 && b <= 159) return SlotRef{R, b - 127};
        // Small Dos letters come in two blocks: 175 gives slot 16 and 224 goes on with slot 17.
        // The bytes 176 to 223 between them have no slot.
        if (b >= 160 && b <= 175) return SlotRef{R, b - 159};
        if (b >= 224 && b <= 239) return SlotRef{R, b - 207};
        if (b == 240 || b == 241) return SlotRef{R, 33};
    }
    return std::nullopt;
}

TEST(CodeTables, EveryByteOfBothTablesMatchesTheRanges) {
    for (bool win : {true, false}) {
        for (int b = 0; b < 256; ++b) {
            EXPECT_EQ(Classify(static_cast<std::uint8_t>(b), win ? CodePage::Win : CodePage::Dos),
                      Expected(b, win))
                << "byte " << b << (win ? " Win" : " Dos");
        }
    }
}

TEST(CodeTables, NamedBytes) {
    struct Case {
        int byte;
        bool win;
        std::optional<SlotRef> slot;
    };
    const Case cases[] = {
        {65, true, SlotRef{E, 1}},    {97, false, SlotRef{E, 1}},   {192, true, SlotRef{R, 1}},
        {224, true, SlotRef{R, 1}},   {200, true, SlotRef{R, 9}},   {241, true, SlotRef{R, 18}},
        {168, true, SlotRef{R, 33}},  {184, true, SlotRef{R, 33}},  {150, true, std::nullopt},
        {171, true, std::nullopt},    {185, true, std::nullopt},    {128, false, SlotRef{R, 1}},
        {160, false, SlotRef{R, 1}},  {175, false, SlotRef{R, 16}}, {224, false, SlotRef{R, 17}},
        {239, false, SlotRef{R, 32}}, {240, false, SlotRef{R, 33}}, {241, false, SlotRef{R, 33}},
        {176, false, std::nullopt},   {200, false, std::nullopt},   {223, false, std::nullopt},
        {242, false, std::nullopt},   {184, false, std::nullopt},   {91, true, SlotRef{S, 33}},
        {96, false, SlotRef{S, 38}},  {123, true, SlotRef{S, 39}},  {127, false, SlotRef{S, 43}},
        {32, true, std::nullopt},     {9, false, std::nullopt},     {10, true, std::nullopt},
        {13, false, std::nullopt},    {0, true, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            Classify(static_cast<std::uint8_t>(c.byte), c.win ? CodePage::Win : CodePage::Dos),
            c.slot)
            << "byte " << c.byte << (c.win ? " Win" : " Dos");
    }
}

TEST(CodeTables, FlatIndexRoundTripsOverEverySlot) {
    // Flat indexes start at 1, so index 0 belongs to no slot. After the loops the counter is one
    // past the last index, which is why it equals kFlatSlotCount: 33 + 26 + 43 slots end at 102
    // and the constant is 103.
    int expectedFlat = 1;
    for (CharClass c : kAllClasses) {
        for (int s = 1; s <= SlotCount(c); ++s) {
            EXPECT_EQ(FlatIndex(c, s), expectedFlat);
            EXPECT_EQ(FromFlatIndex(expectedFlat), (SlotRef{c, s}));
            ++expectedFlat;
        }
    }
    EXPECT_EQ(expectedFlat, kFlatSlotCount);
}

std::string Labels(CharClass c) {
    std::string all;
    for (int s = 1; s <= SlotCount(c); ++s) all += LabelUtf8(c, s);
    return all;
}

TEST(CharClassLabels, EveryLabelInSlotOrder) {
    EXPECT_EQ(Labels(R), "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯЁ");
    EXPECT_EQ(Labels(E), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(Labels(S), std::string("!\"#$%&'()*+,-./0123456789:;<=>?@[\\]^_`{|}~\x7F"));
    // A label code is the byte of the capital in the Win page. For signs it is the slot plus 32,
    // so slot 16 gives 48, the digit 0.
    EXPECT_EQ(LabelCode(R, 33), 168);
    EXPECT_EQ(LabelCode(S, 43), 127);
    EXPECT_EQ(LabelCode(S, 16), '0');
    EXPECT_EQ(LabelCode(S, 25), '9');
}

TEST(CharClassLabels, EveryWinLabelCodeClassifiesBackToItsSlot) {
    for (CharClass c : kAllClasses) {
        for (int s = 1; s <= SlotCount(c); ++s) {
            // The page matters here: 168 is Ё, slot 33, in Win, but slot 9 in Dos.
            EXPECT_EQ(Classify(LabelCode(c, s), CodePage::Win), (SlotRef{c, s}));
        }
    }
}

TEST(Utf8Text, AppendUtf8EncodesEveryLength) {
    std::string s;
    // These four characters take one, two, three and four bytes in UTF-8.
    for (char32_t cp : {U'A', U'\u0401', U'\u20AC', U'\U0001F600'}) AppendUtf8(s, cp);
    EXPECT_EQ(s, "AЁ€😀");
}

TEST(StatsStateTest, LoadAndClearFileCounts) {
    StatsState st;
    // Both values differ from what Load must set, so the checks below fail if Load leaves either
    // one alone.
    st.codePage = {false, CodePage::Utf8};
    st.Load();
    EXPECT_EQ(st.codePage.page, CodePage::Win);
    EXPECT_TRUE(st.codePage.detect);
    EXPECT_FALSE(st.fileOpened);
    EXPECT_FALSE(st.folderOpened);

    for (CharClass c : kAllClasses) {
        for (int s = 1; s <= SlotCount(c); ++s) {
            st.FileCount(c, s) = 7;
            st.Total(c, s) = 9;
        }
    }
    st.FileCount(CharClass::Eng, 30) = 5;  // slots 27..33 of Eng are cleared with the Russian ones
    st.ClearFileCounts();
    for (CharClass c : kAllClasses) {
        for (int s = 1; s <= SlotCount(c); ++s) {
            EXPECT_EQ(st.FileCount(c, s), 0);
            EXPECT_EQ(st.Total(c, s), 9) << "run totals are not per-file counts";
        }
    }
    // The loop above stops at slot 26 of Eng, so this slot past the alphabet needs its own check.
    EXPECT_EQ(st.FileCount(CharClass::Eng, 30), 0);
}

}  // namespace
}  // namespace tallix
