// KOI8-R: its byte table, its counts beside code page 1251, and its detection.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/code_page.h"
#include "core/scanner.h"
#include "tests/reference/russian_text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/memory_file_system.h"

namespace tallix {
namespace {

using testing::Bytes;
using testing::MemoryFileSystem;

using reference::kAlphabet;
using reference::kKoi8Order;

// The lower half is taken from the Win table because both pages share ASCII there. The tests on
// 163 and 179 must come before the one for bytes below 192, which would otherwise leave Ё without
// a slot.
std::optional<SlotRef> Koi8Expected(int b) {
    if (b < 128) return Classify(static_cast<std::uint8_t>(b), CodePage::Win);
    if (b == 163 || b == 179) return SlotRef{CharClass::Rus, 33};  // ё, Ё
    if (b < 192) return std::nullopt;                              // box drawing and signs
    // The remainder folds the small letters at 192..223 and the capitals at 224..255 onto the same
    // 32 places. Bytes 193 and 225 both give place 1, the letter а, which is slot 1.
    const char32_t letter = kKoi8Order[static_cast<std::size_t>((b - 192) % 32)];
    return SlotRef{CharClass::Rus, static_cast<int>(kAlphabet.find(letter)) + 1};
}

TEST(Koi8Table, EveryByte) {
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(Classify(static_cast<std::uint8_t>(b), CodePage::Koi8r), Koi8Expected(b))
            << "byte " << b;
    }
    EXPECT_STREQ(CodePageName(CodePage::Koi8r), "koi8r");
    EXPECT_EQ(CodePageNamed("koi8r"), CodePage::Koi8r);
}

std::u32string Upper(std::u32string text) {
    for (char32_t& c : text) {
        if (c >= U'а' && c <= U'я') c -= 32;
        // Ё is 80 code points below ё, not 32 like the other letters, so it needs a step of its
        // own.
        if (c == U'ё') c = U'Ё';
        if (c >= U'a' && c <= U'z') c -= 32;
    }
    return text;
}

TEST(Koi8Text, CountsEqualThoseOfTheSameTextInCp1251InEverySlot) {
    const std::string samples = TALLIX_SAMPLES_DIR;
    MemoryFileSystem fs;
    fs.Put("/win.txt", testing::ReadAll(samples + "/russian-win.txt"));
    fs.Put("/koi8.txt", testing::ReadAll(samples + "/russian-koi8r.txt"));
    const auto win = ScanFile(fs, "/win.txt", true, CodePage::Win, nullptr);
    // Win is passed in although the file is KOI8-R: with detection on, the result must come from
    // the bytes, not from this argument.
    const auto detected = ScanFile(fs, "/koi8.txt", true, CodePage::Win, nullptr);
    const auto chosen = ScanFile(fs, "/koi8.txt", false, CodePage::Koi8r, nullptr);
    ASSERT_TRUE(win.ok() && detected.ok() && chosen.ok());
    EXPECT_EQ(win->page, CodePage::Win);
    EXPECT_EQ(detected->page, CodePage::Koi8r);
    // Equal counts would prove little for a letter that is missing from both files, so each
    // Russian slot must be filled first.
    for (int s = 1; s <= kRusSlots; ++s) {
        EXPECT_GT(win->counts[FlatIndex(CharClass::Rus, s)], 0) << "the text has every letter";
    }
    // The files differ in their bytes, but counts are kept by slot, so they can be compared
    // directly.
    EXPECT_EQ(detected->counts, win->counts);
    EXPECT_EQ(chosen->counts, win->counts);
}

TEST(Koi8Detection, Koi8TextsAndAllCapitalTextsOfTheOtherPages) {
    const std::u32string sentence =
        U"Дождь стучал по крыше старого дома, и ветер гнал по улице жёлтые листья.\n";
    struct Case {
        const char* what;
        std::u32string text;
        CodePage savedIn;
    };
    // Capitals are the hard case because KOI8-R and cp1251 hold the two letter cases in opposite
    // halves of 192..255. A text all in capitals in one page reads as all small letters in the
    // other, so letter case alone cannot tell them apart.
    const Case cases[] = {
        {"a line", U"Привет, мир!", CodePage::Koi8r},
        {"a line", U"Ёжик выглянул из-под крыльца.", CodePage::Koi8r},
        {"a sentence", sentence, CodePage::Koi8r},
        {"all capitals", Upper(sentence + sentence), CodePage::Koi8r},
        {"cp1251", sentence, CodePage::Win},
        {"cp1251 in all capitals", Upper(sentence), CodePage::Win},
        {"cp1251 in all capitals", U"ОСЕННИЙ ВЕЧЕР В МАЛЕНЬКОМ ГОРОДЕ.", CodePage::Win},
        {"cp866 in all capitals", Upper(sentence), CodePage::Dos},
        // р..я are KOI8-R capitals, and as Win small letters с, т and е followed by Ё are case
        // breaks; the Dos reading explains the word better than both.
        {"cp866", U"стихия.", CodePage::Dos},
    };
    for (const Case& c : cases) {
        const auto b = reference::InCodePage(c.text, c.savedIn);
        EXPECT_EQ(DetectCodePage(b.data(), b.size()), c.savedIn) << c.what;
    }
}

}  // namespace
}  // namespace tallix
