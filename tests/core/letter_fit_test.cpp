#include "core/letter_fit.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace tallix {
namespace {

TEST(LetterFitTest, HandComputedCases) {
    struct Case {
        std::vector<Count> counts;
        std::vector<double> norm;
        double chi, distance, coincidence, normCoincidence;
        int df;
    };
    const Case cases[] = {
        // The text has the norm's own proportions.
        {{5, 3, 2}, {50, 30, 20}, 0, 0, 28.0 / 90, 0.38, 2},
        // E = 2.5, 2.5, 5: 3.5^2/2.5 + 1.5^2/2.5 + 5^2/5; shares .6 .4 0 against .25 .25 .5.
        {{6, 4, 0}, {1, 1, 2}, 10.8, 50, 42.0 / 90, 0.375, 2},
        // No letter in common with the norm's letters but for a share of 0 in the norm.
        {{0, 0, 4}, {1, 1, 0}, INFINITY, 100, 1, 0.5, 1},
        // A letter the norm lacks that does not occur costs nothing.
        {{2, 2, 0}, {1, 1, 0}, 0, 0, 4.0 / 12, 0.5, 1},
    };
    for (const Case& c : cases) {
        const LetterFit fit = MeasureFit(c.counts, c.norm);
        ASSERT_TRUE(fit.chiSquare && fit.distance && fit.coincidence) << c.chi;
        if (std::isinf(c.chi)) {
            EXPECT_TRUE(std::isinf(*fit.chiSquare));
        } else {
            EXPECT_NEAR(*fit.chiSquare, c.chi, 1e-12);
        }
        EXPECT_NEAR(*fit.distance, c.distance, 1e-12) << c.chi;
        EXPECT_NEAR(*fit.coincidence, c.coincidence, 1e-12) << c.chi;
        EXPECT_NEAR(fit.normCoincidence, c.normCoincidence, 1e-12) << c.chi;
        EXPECT_EQ(fit.degreesOfFreedom, c.df) << c.chi;
    }
}

TEST(LetterFitTest, TooFewLettersLeaveMeasuresOut) {
    const std::vector<double> norm = {3, 1};
    const LetterFit none = MeasureFit(std::vector<Count>{0, 0}, norm);
    EXPECT_EQ(none.letters, 0);
    EXPECT_FALSE(none.chiSquare || none.distance || none.coincidence);
    EXPECT_DOUBLE_EQ(none.normCoincidence, 0.625);

    const LetterFit one = MeasureFit(std::vector<Count>{0, 1}, norm);
    EXPECT_EQ(one.letters, 1);
    EXPECT_NEAR(*one.chiSquare, 0.75 * 0.75 / 0.75 + 0.75 * 0.75 / 0.25, 1e-12);
    EXPECT_NEAR(*one.distance, 75, 1e-12);
    EXPECT_FALSE(one.coincidence);
}

TEST(LetterFitTest, CountsBeyondThirtyTwoBitsStayExact) {
    const Count big = 3'000'000'000;
    const LetterFit fit = MeasureFit(std::vector<Count>{big, big}, std::vector<double>{1, 1});
    EXPECT_EQ(fit.letters, 2 * big);
    EXPECT_DOUBLE_EQ(*fit.chiSquare, 0);
    EXPECT_NEAR(*fit.coincidence, 0.5, 1e-9);
}

// Russian letters in slot order (А..Я, then Ё), percent, from the shipped Russian norm.
constexpr std::array<double, 33> kRussian = {8.01, 1.59, 4.54, 1.70, 2.98, 8.45,  0.94, 1.65, 7.35,
                                             1.21, 3.49, 4.40, 3.21, 6.70, 10.97, 2.81, 4.73, 5.47,
                                             6.26, 2.62, 0.26, 0.97, 0.48, 1.44,  0.73, 0.36, 0.04,
                                             1.90, 1.74, 0.32, 0.64, 2.01, 0.04};

// Slot (0-based, Ё last) of each Cyrillic letter of a UTF-8 text; other characters are left out.
std::vector<Count> RussianCounts(const std::string& utf8) {
    std::vector<Count> counts(33, 0);
    for (std::size_t i = 0; i + 1 < utf8.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        const auto b1 = static_cast<unsigned char>(utf8[i + 1]);
        if (b0 != 0xD0 && b0 != 0xD1) continue;
        const char32_t cp = static_cast<char32_t>(((b0 & 0x1F) << 6) | (b1 & 0x3F));
        if (cp == 0x401 || cp == 0x451) {
            ++counts[32];
        } else if (cp >= 0x410 && cp <= 0x42F) {
            ++counts[cp - 0x410];
        } else if (cp >= 0x430 && cp <= 0x44F) {
            ++counts[cp - 0x430];
        }
        ++i;
    }
    return counts;
}

// The alphabet order puts Ё after Е; a Caesar shift moves every letter `by` places along it.
std::vector<Count> CaesarShifted(const std::vector<Count>& slots, int by) {
    std::vector<int> alphabet;  // slot of each alphabet position
    for (int s = 0; s < 32; ++s) {
        alphabet.push_back(s);
        if (s == 5) alphabet.push_back(32);
    }
    std::vector<Count> out(33, 0);
    for (int pos = 0; pos < 33; ++pos) {
        out[static_cast<std::size_t>(alphabet[static_cast<std::size_t>((pos + by) % 33)])] =
            slots[static_cast<std::size_t>(alphabet[static_cast<std::size_t>(pos)])];
    }
    return out;
}

TEST(LetterFitTest, CaesarShiftKeepsTheCoincidenceAndLosesTheFit) {
    const std::string text =
        "Старый мельник жил на краю деревни, у самой реки. Каждое утро он поднимался до "
        "рассвета, растапливал печь и слушал, как шумит вода под колесом. Соседи говорили, что "
        "он знает о реке больше, чем кто-либо в округе: когда придёт половодье, где лучше ловить "
        "рыбу и почему весной нельзя ходить по тонкому льду. Дети любили приходить к нему по "
        "вечерам, садились на скамью у двери и просили рассказать историю. Он никогда не "
        "отказывал, но всегда начинал с одного и того же: сначала нужно научиться слушать.";
    const std::vector<Count> plain = RussianCounts(text);
    const std::vector<Count> shifted = CaesarShifted(plain, 3);
    const LetterFit a = MeasureFit(plain, kRussian);
    const LetterFit b = MeasureFit(shifted, kRussian);

    EXPECT_GT(a.letters, 350);
    EXPECT_EQ(a.letters, b.letters);
    EXPECT_NEAR(*a.coincidence, *b.coincidence, 1e-15);
    // A Russian text lies near the norm: its coincidence is close to the norm's ...
    EXPECT_NEAR(*a.coincidence, a.normCoincidence, 0.01);
    // ... its chi-square near its 32 degrees of freedom, the shifted text's far beyond.
    EXPECT_LT(*a.chiSquare, 100);
    EXPECT_GT(*b.chiSquare, 10 * *a.chiSquare);
    EXPECT_LT(*a.distance, 15);
    EXPECT_GT(*b.distance, 3 * *a.distance);
}

}  // namespace
}  // namespace tallix
