// How sure detection is of a reading: the scores of each page, the margin a reading needs for
// the text's length, and texts that fit no reading.
#include "core/reading_choice.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/detection.h"
#include "core/reading_scores.h"
#include "core/scanner.h"
#include "tests/reference/random_utf8.h"
#include "tests/reference/russian_fit.h"
#include "tests/reference/russian_text.h"

namespace tallix {
namespace {

const std::u32string kSentence =
    U"Дождь стучал по крыше старого дома, и ветер гнал по улице жёлтые листья.\n";

std::vector<std::uint8_t> RandomBytes(std::size_t size, int from, int to, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> byte(from, to);
    std::vector<std::uint8_t> out(size);
    for (auto& b : out) b = static_cast<std::uint8_t>(byte(gen));
    return out;
}

ByteCounts CountsOf(const std::vector<std::uint8_t>& bytes) {
    ByteCounts counts{};
    CountBytesReference(bytes.data(), std::min(bytes.size(), kDetectionSample), counts);
    return counts;
}

TEST(ReadingScores, FitsEqualTheReferenceFitInEverySingleBytePage) {
    std::vector<std::vector<std::uint8_t>> samples;
    for (CodePage saved : {CodePage::Win, CodePage::Dos, CodePage::Koi8r}) {
        samples.push_back(reference::InCodePage(kSentence + kSentence, saved));
    }
    for (unsigned seed = 0; seed < 4; ++seed) samples.push_back(RandomBytes(10000, 0, 255, seed));
    for (const auto& sample : samples) {
        const ByteCounts counts = CountsOf(sample);
        const ReadingScores scores = ReadingScoresOf(counts);
        for (const CodePageInfo& info : kCodePages) {
            if (!IsSingleByte(info)) continue;
            const double expected = reference::RussianFit(counts, *info.table, *info.highBytes);
            EXPECT_NEAR(scores.Highest(info.page), expected, 1e-12 * -expected) << info.name;
            EXPECT_LE(scores.Lowest(info.page), scores.Highest(info.page)) << info.name;
        }
    }
}

// The UTF-8 score's one pass judges a sample as IsUtf8Sample does.
TEST(ReadingScores, TheUtf8ScoreJudgesAsIsUtf8Sample) {
    std::vector<std::vector<std::uint8_t>> samples = {
        reference::InCodePage(kSentence, CodePage::Utf8),
        reference::InCodePage(kSentence, CodePage::Win),
        {'a', 0xD0},
        {0xD0, 'A'},
        {0xE2, 0x80, 0x94},
        {'a', 'b'},
        {0xD1, 0x8F, 0xFF}};
    for (unsigned seed = 1; seed <= 6; ++seed) {
        samples.push_back(reference::RandomUtf8(40 * seed, seed));
        samples.push_back(RandomBytes(30, 0x80, 0xFF, seed));
    }
    for (const auto& sample : samples) {
        EXPECT_EQ(Utf8ReadingScore(sample.data(), sample.size()).has_value(),
                  IsUtf8Sample(sample.data(), sample.size()))
            << sample.size();
    }
    // A letter scores by its share whatever its case; a common sign by the sign's weight.
    const auto small = reference::InCodePage(U"абв", CodePage::Utf8);
    const auto capital = reference::InCodePage(U"абВ", CodePage::Utf8);
    EXPECT_DOUBLE_EQ(*Utf8ReadingScore(small.data(), small.size()),
                     *Utf8ReadingScore(capital.data(), capital.size()));
    const std::vector<std::uint8_t> euro = {'a', 0xE2, 0x82, 0xAC};
    EXPECT_DOUBLE_EQ(*Utf8ReadingScore(euro.data(), euro.size()),
                     InfoOf(CodePage::Utf8).signWeight);
}

TEST(ClearMarginTest, EightForShortTextsThenTheRootOfTheBytes) {
    EXPECT_EQ(ClearMargin(0), 8.0);
    EXPECT_EQ(ClearMargin(64), 8.0);
    EXPECT_EQ(ClearMargin(100), 10.0);
    EXPECT_EQ(ClearMargin(10000), 100.0);
}

// Random bytes fit no language: whatever their range and length, detection falls back to the
// written Win/Dos rule and finds the reading ambiguous.
TEST(RandomText, IsReadByTheWinDosRuleAtEveryLength) {
    struct Range {
        int from, to;
    };
    for (const Range range : {Range{192, 255}, Range{128, 255}, Range{0, 255}}) {
        for (std::size_t size : {1000u, 10000u, 30000u}) {
            for (unsigned seed = 0; seed < 20; ++seed) {
                const auto bytes = RandomBytes(size, range.from, range.to, seed);
                const ByteCounts counts = CountsOf(bytes);
                const ReadingEvidence e = ChooseReading(bytes.data(), bytes.size(), counts);
                const CodePage rule = IsDosCounts(counts) ? CodePage::Dos : CodePage::Win;
                EXPECT_EQ(e.page, rule)
                    << range.from << ".." << range.to << ", " << size << " bytes, seed " << seed;
            }
        }
    }
}

TEST(ReadingEvidenceTest, PageRunnerUpMarginAndAmbiguity) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        CodePage page;
        CodePage runnerUp;
        bool ambiguous;
    };
    const std::u32string text = kSentence + kSentence + kSentence;
    const Case cases[] = {
        {"cp1251", reference::InCodePage(text, CodePage::Win), CodePage::Win, CodePage::Koi8r,
         false},
        {"KOI8-R", reference::InCodePage(text, CodePage::Koi8r), CodePage::Koi8r, CodePage::Win,
         false},
        {"cp866", reference::InCodePage(text, CodePage::Dos), CodePage::Dos, CodePage::Win, false},
        {"UTF-8", reference::InCodePage(text, CodePage::Utf8), CodePage::Utf8, CodePage::Win,
         false},
        // "тот" in cp1251 reads nearly as well in KOI8-R, as "РНР".
        {"one short word", reference::InCodePage(U"тот", CodePage::Win), CodePage::Win,
         CodePage::Koi8r, true},
        {"ASCII", {'a', 'b', 'c'}, CodePage::Dos, CodePage::Win, false},
    };
    for (const Case& c : cases) {
        const ReadingEvidence e = DetectReading(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(e.page, c.page) << c.what;
        EXPECT_EQ(e.runnerUp, c.runnerUp) << c.what;
        EXPECT_EQ(e.ambiguous, c.ambiguous) << c.what << ", margin " << e.margin;
        if (!c.ambiguous && c.page != CodePage::Dos) {
            EXPECT_GT(e.margin, 8.0) << c.what;
        }
    }
}

// The exact margin, where the bounds do not settle it, is the difference of the two scores.
TEST(ReadingEvidenceTest, AnAmbiguousMarginIsTheDifferenceOfTheScores) {
    const auto bytes = reference::InCodePage(U"тот", CodePage::Win);
    const ReadingEvidence e = DetectReading(bytes.data(), bytes.size());
    const ReadingScores scores = ReadingScoresOf(CountsOf(bytes));
    // т and о are small letters in cp1251 and capitals in KOI8-R: no case break in either.
    EXPECT_DOUBLE_EQ(e.margin, scores.Highest(CodePage::Win) - scores.Highest(CodePage::Koi8r));
}

}  // namespace
}  // namespace tallix
