/*
 * Checks the data behind a letter chart and the text shown with it. LetterBars turns one class's
 * counts, by slot, and an optional norm into labelled bars in the asked order; DecimalText and
 * FitLine format numbers and the summary line, with the decimal mark taken from a NumberFormat.
 * The formatted strings are compared whole, so a change in wording or spacing shows here.
 */
#include "results/letter_bars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "results/fit_text.h"

namespace tallix {
namespace {

const NumberFormat kPoint{"."};
const NumberFormat kComma{","};

std::string Labels(const std::vector<LetterBar>& bars) {
    std::string s;
    for (const LetterBar& b : bars) s += b.label;
    return s;
}

// The count of Ё is in the last slot, 33, after Я, so the alphabet's order is not the order of the
// slots.
TEST(LetterBarsTest, AlphabetPutsYoAfterYe) {
    const std::vector<Count> none(33, 0);
    EXPECT_EQ(Labels(LetterBars(CharClass::Rus, none, nullptr, BarOrder::Alphabet)),
              "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
    EXPECT_EQ(
        Labels(LetterBars(CharClass::Eng, std::vector<Count>(26, 0), nullptr, BarOrder::ByShare)),
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ");  // no letters: by share is the alphabet
}

TEST(LetterBarsTest, SharesOfTheClassBesideTheNorm) {
    std::vector<Count> counts(26, 0);
    counts[25] = 3;  // Z
    counts[1] = 1;   // B
    counts[2] = 3;   // C
    counts[0] = 1;   // A
    std::vector<double> norm(26, 0);
    norm[25] = 10;
    norm[0] = 90;
    const std::vector<LetterBar> bars =
        LetterBars(CharClass::Eng, counts, &norm, BarOrder::ByShare);
    ASSERT_EQ(bars.size(), 26u);
    EXPECT_EQ(Labels(bars).substr(0, 5), "CZABD");  // equal counts keep the alphabet's order
    EXPECT_EQ(bars[0].slot, 3);
    EXPECT_EQ(bars[0].count, 3);
    // Eight letters in all, 3 + 1 + 3 + 1, so 3 of them are 37.5 % and 1 is 12.5 %.
    EXPECT_DOUBLE_EQ(bars[0].share, 37.5);
    // A letter with no weight in the norm has the share 0; no value at all, as in the last check,
    // means no norm was given.
    EXPECT_DOUBLE_EQ(*bars[0].normShare, 0);
    EXPECT_DOUBLE_EQ(bars[1].share, 37.5);
    EXPECT_DOUBLE_EQ(*bars[1].normShare, 10);
    EXPECT_DOUBLE_EQ(bars[2].share, 12.5);
    EXPECT_DOUBLE_EQ(*bars[2].normShare, 90);
    EXPECT_FALSE(LetterBars(CharClass::Eng, counts, nullptr, BarOrder::Alphabet)[0].normShare);
}

// -0.001 rounds to zero and must drop its minus, zero places means no decimal mark, and large
// values are written out without an exponent.
TEST(FitTextTest, DecimalText) {
    struct Case {
        double value;
        int places;
        const char* point;
        const char* comma;
    };
    const Case cases[] = {
        {46.2478, 2, "46.25", "46,25"},
        {0.0554887, 4, "0.0555", "0,0555"},
        {0, 2, "0.00", "0,00"},
        {-0.001, 2, "0.00", "0,00"},
        {100, 2, "100.00", "100,00"},
        {1939.125, 0, "1939", "1939"},
        {-3.5, 1, "-3.5", "-3,5"},
        {INFINITY, 2, "∞", "∞"},
        {1e15, 2, "1000000000000000.00", "1000000000000000,00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecimalText(c.value, c.places, kPoint), c.point) << c.value;
        EXPECT_EQ(DecimalText(c.value, c.places, kComma), c.comma) << c.value;
    }
}

TEST(FitTextTest, FitLine) {
    LetterFit fit;
    fit.letters = 400;
    fit.chiSquare = 46.2478;
    fit.degreesOfFreedom = 32;
    fit.distance = 11.4853;
    fit.coincidence = 0.0554887;
    fit.normCoincidence = 0.0557939;
    EXPECT_EQ(FitLine(CharClass::Rus, fit, kComma),
              "Хи-квадрат 46,25 (32 ст. свободы), расстояние 11,49 %, индекс совпадений "
              "0,0555 (у нормы 0,0558)");
    fit.letters = 1;
    fit.chiSquare = INFINITY;
    fit.coincidence.reset();
    // The class shows only in the line for no letters, so the 32 set above is printed for English
    // too. The index without a value becomes a dash.
    EXPECT_EQ(FitLine(CharClass::Eng, fit, kPoint),
              "Хи-квадрат ∞ (32 ст. свободы), расстояние 11.49 %, индекс совпадений — "
              "(у нормы 0.0558)");
    EXPECT_EQ(FitLine(CharClass::Rus, LetterFit{}, kPoint), "Русских букв в тексте нет");
    EXPECT_EQ(FitLine(CharClass::Eng, LetterFit{}, kPoint), "Английских букв в тексте нет");
}

}  // namespace
}  // namespace tallix
