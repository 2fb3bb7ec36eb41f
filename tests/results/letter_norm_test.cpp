/*
 * Checks how a JSON text becomes a LetterNorm: for a class of letters, shares by slot that add up
 * to 100. LetterSlot maps a label to its slot, ParseNorm reads the entries and scales their
 * weights, and ReadNorm gets a norm from a file through a file system, here the real one. A class
 * without any weight has no shares, and Shares gives null for it. The error table fixes what is
 * refused and how the offending entry is named.
 */
#include "results/letter_norm.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "platform/data_folder.h"
#include "platform/posix_file_system.h"

namespace tallix {
namespace {

// The 0.0 matters: accumulate adds in the type of its start value, and a plain 0 would cut the
// running sum to an int.
double Sum(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0); }

// Slots count from 1, and 0 means that the text is not one letter of the class. The Russian slots
// 1 to 32 follow the alphabet without Ё, which has 33, so О is 15. Letters that only look alike
// stay apart: the Latin A has no Russian slot, nor the Cyrillic а an English one.
TEST(LetterNormTest, LetterSlotTakesEitherCase) {
    struct Case {
        CharClass cls;
        const char* text;
        int slot;
    };
    const Case cases[] = {
        {CharClass::Rus, "А", 1},  {CharClass::Rus, "а", 1},  {CharClass::Rus, "Я", 32},
        {CharClass::Rus, "я", 32}, {CharClass::Rus, "Ё", 33}, {CharClass::Rus, "ё", 33},
        {CharClass::Rus, "О", 15}, {CharClass::Rus, "A", 0},  {CharClass::Rus, "ab", 0},
        {CharClass::Rus, "Ѐ", 0},  {CharClass::Rus, "", 0},   {CharClass::Rus, "АБ", 0},
        {CharClass::Eng, "A", 1},  {CharClass::Eng, "z", 26}, {CharClass::Eng, "а", 0},
        {CharClass::Eng, "@", 0},  {CharClass::Sign, "!", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(LetterSlot(c.cls, c.text), c.slot) << c.text;
}

TEST(LetterNormTest, ShippedNormsCarryTheTablesAndTheirSources) {
    PosixFileSystem fs;
    struct Case {
        const char* language;
        CharClass cls;
        int slot;
        double figure, figureSum;
    };
    // Each row gives one figure of a table and the sum of the table's figures, which is not quite
    // 100. The norm must hold the scaled share: for О 10.97 * 100 / 100.01, about 10.9689.
    const Case cases[] = {
        {"ru", CharClass::Rus, 15, 10.97, 100.01},  // О
        {"ru", CharClass::Rus, 33, 0.04, 100.01},   // Ё
        {"ru", CharClass::Rus, 28, 1.90, 100.01},   // Ы
        {"en", CharClass::Eng, 5, 12.49, 99.98},    // E
        {"en", CharClass::Eng, 26, 0.09, 99.98},    // Z
    };
    for (const Case& c : cases) {
        Result<std::string> path = ShippedNormPath(c.language);
        ASSERT_TRUE(path) << path.error();
        Result<LetterNorm> norm = ReadNorm(fs, *path);
        ASSERT_TRUE(norm) << *path << ": " << norm.error();
        EXPECT_FALSE(norm->source.empty());
        const std::vector<double>* shares = norm->Shares(c.cls);
        // Fatal, since the lines below dereference the pointer.
        ASSERT_NE(shares, nullptr);
        // A shipped norm covers a single class of letters, so asking it for the other gives null.
        EXPECT_EQ(norm->Shares(c.cls == CharClass::Rus ? CharClass::Eng : CharClass::Rus), nullptr);
        EXPECT_NEAR(Sum(*shares), 100, 1e-9);
        for (double s : *shares) EXPECT_GT(s, 0) << c.language;  // every letter has a figure
        EXPECT_NEAR((*shares)[static_cast<std::size_t>(c.slot - 1)], c.figure * 100 / c.figureSum,
                    1e-12);
    }
}

TEST(LetterNormTest, AnyResultServesAsANorm) {
    // As the command line writes it: capitals, counts beside shares of the grand total, signs.
    const Result<LetterNorm> norm = ParseNorm(R"({"path": "corpus", "total_chars": 10,
      "characters": [
        {"class": "rus", "label": "А", "count": 6, "share": 60, "best_share": 60, "best_file": "a"},
        {"class": "rus", "label": "Б", "count": 2, "share": 20, "best_share": 20, "best_file": "a"},
        {"class": "rus", "label": "Ё", "count": 0, "share": 0, "best_share": 0, "best_file": ""},
        {"class": "eng", "label": "A", "count": 0, "share": 0, "best_share": 0, "best_file": ""},
        {"class": "sign", "label": "!", "count": 2, "share": 20, "best_share": 20, "best_file": "a"}
      ]})");
    ASSERT_TRUE(norm) << norm.error();
    ASSERT_NE(norm->Shares(CharClass::Rus), nullptr);
    EXPECT_EQ(norm->Shares(CharClass::Eng), nullptr);  // no English letter: nothing to compare
    EXPECT_EQ(norm->Shares(CharClass::Sign), nullptr);
    const std::vector<double>& rus = *norm->Shares(CharClass::Rus);
    // All 33 slots are there although the text names only three Russian letters.
    ASSERT_EQ(rus.size(), 33u);
    // Counts are used where both are given: 6 of the 8 Russian letters are 75 %, and the two signs
    // play no part. The shares beside them are of all ten characters; for the class they add up to
    // 80 and include a 0, which would be refused if the norm were made from shares.
    EXPECT_DOUBLE_EQ(rus[0], 75);
    EXPECT_DOUBLE_EQ(rus[1], 25);
    EXPECT_DOUBLE_EQ(rus[32], 0);
    // No "source" in the text leaves an empty string and is not an error.
    EXPECT_TRUE(norm->source.empty());
}

TEST(LetterNormTest, BothCasesOfALetterAddUp) {
    const Result<LetterNorm> norm = ParseNorm(R"({"norm": "mine", "source": "my books",
      "characters": [{"class": "eng", "label": "Q", "share": 25},
                     {"class": "eng", "label": "q", "share": 50},
                     {"class": "eng", "label": "z", "share": 25}]})");
    ASSERT_TRUE(norm) << norm.error();
    EXPECT_EQ(norm->name, "mine");
    EXPECT_EQ(norm->source, "my books");
    // Index 16 is slot 17, the Q: 25 for the capital plus 50 for the small letter. Two entries for
    // one letter are therefore not an error.
    EXPECT_DOUBLE_EQ((*norm->eng)[16], 75);
    EXPECT_DOUBLE_EQ((*norm->eng)[25], 25);
    EXPECT_FALSE(norm->rus);
}

// Entries count from 1 in the messages, and JSON errors pass through as they are. A count may be 0
// but a share may not, and 1e999 is refused because it has no finite double. Mixing counts and
// shares is judged per class: in the last case the English count between the two Russian entries
// is accepted, and entry 3 is the one reported, before the sum of the shares is looked at.
TEST(LetterNormTest, ErrorsNameTheEntry) {
    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {"[1", "line 1, column 3: unexpected end of text, expected ',' or ']'"},
        {"[]", "not a norm: expected an object with a \"characters\" array"},
        {R"({"characters": {}})", "not a norm: expected an object with a \"characters\" array"},
        {R"({"characters": []})", "not a norm: no Russian or English letter has a weight"},
        {R"({"characters": [{"class": "rus", "label": "А", "count": 0}]})",
         "not a norm: no Russian or English letter has a weight"},
        {R"({"source": 3, "characters": []})", "\"source\" is a number, expected a string"},
        {R"({"characters": [7]})", "entry 1 of \"characters\": is a number, expected an object"},
        {R"({"characters": [{"label": "А", "count": 1}]})",
         "entry 1 of \"characters\": no \"class\" text"},
        {R"({"characters": [{"class": "greek", "label": "А", "count": 1}]})",
         "entry 1 of \"characters\": unknown class 'greek' (rus, eng or sign)"},
        {R"({"characters": [{"class": "rus", "count": 1}]})",
         "entry 1 of \"characters\": no \"label\" text"},
        {R"({"characters": [{"class": "rus", "label": "А", "count": 1},
                            {"class": "eng", "label": "Ж", "count": 1}]})",
         "entry 2 of \"characters\": label 'Ж' is not an English letter"},
        {R"({"characters": [{"class": "rus", "label": "W", "share": 1}]})",
         "entry 1 of \"characters\": label 'W' is not a Russian letter"},
        {R"({"characters": [{"class": "rus", "label": "А"}]})",
         "entry 1 of \"characters\": neither \"count\" nor \"share\""},
        {R"({"characters": [{"class": "rus", "label": "А", "count": -1}]})",
         "entry 1 of \"characters\": \"count\" is not a whole number from 0"},
        {R"({"characters": [{"class": "rus", "label": "А", "count": 1.5}]})",
         "entry 1 of \"characters\": \"count\" is not a whole number from 0"},
        {R"({"characters": [{"class": "rus", "label": "А", "count": "1"}]})",
         "entry 1 of \"characters\": \"count\" is not a whole number from 0"},
        {R"({"characters": [{"class": "rus", "label": "А", "share": -0.5}]})",
         "entry 1 of \"characters\": \"share\" is not a number above 0"},
        {R"({"characters": [{"class": "rus", "label": "А", "share": 1e999}]})",
         "entry 1 of \"characters\": \"share\" is not a number above 0"},
        {R"({"characters": [{"class": "rus", "label": "А", "share": 100},
                            {"class": "rus", "label": "Б", "share": 0}]})",
         "entry 2 of \"characters\": \"share\" is not a number above 0"},
        // Shares far from 100 in all are no percentages: 1e308 once made the norm's share
        // infinite, and a comparison with it "nan".
        {R"({"characters": [{"class": "eng", "label": "A", "share": 1e308},
                            {"class": "eng", "label": "B", "share": 1}]})",
         "not a norm: the shares of the English letters add up to 1e+308, not to 100"},
        {R"({"characters": [{"class": "eng", "label": "A", "share": 1e-300},
                            {"class": "eng", "label": "B", "share": 1e-300}]})",
         "not a norm: the shares of the English letters add up to 2e-300, not to 100"},
        {R"({"characters": [{"class": "rus", "label": "А", "share": 60},
                            {"class": "rus", "label": "Б", "share": 38.9}]})",
         "not a norm: the shares of the Russian letters add up to 98.9, not to 100"},
        {R"({"characters": [{"class": "rus", "label": "А", "share": 1},
                            {"class": "eng", "label": "A", "count": 1},
                            {"class": "rus", "label": "Б", "count": 1}]})",
         "entry 3 of \"characters\": its class mixes counts and shares"},
    };
    for (const Case& c : cases) {
        const Result<LetterNorm> norm = ParseNorm(c.json);
        EXPECT_FALSE(norm) << c.json;
        EXPECT_EQ(norm.error(), c.error) << c.json;
    }
}

// The error is the bare system text without the path, so a caller that wants the path shown has to
// add it.
TEST(LetterNormTest, ReadErrorsCarryTheSystemsText) {
    PosixFileSystem fs;
    EXPECT_EQ(ReadNorm(fs, "/nonexistent/norm.json").error(), "No such file or directory");
}

}  // namespace
}  // namespace tallix
