/*
 * Compares the n-gram counter with a slow reference on random texts and with small texts worked
 * out by hand. One path feeds a text to a single counter in pieces, and the other gives each range
 * its own counter and joins the results through their edges. Both must give the list that the
 * reference finds in the whole text. The parameterized tests run over each code page with pairs
 * and triples, both scopes, and triples that also count pairs.
 */
#include "core/ngram_counter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/reference/ngrams.h"
#include "tests/reference/russian_text.h"

namespace tallix {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A text of long letter runs of both classes with Ё and ё among them, broken by spaces, signs,
// line ends and bytes of no class; in UTF-8 also characters of two to four bytes that are no
// letters, and broken sequences.
Bytes RandomText(CodePage page, std::size_t size, unsigned seed) {
    // The generator is seeded and used without a distribution, so a seed printed by a failing test
    // brings back the same text.
    std::mt19937 rng(seed);
    const std::u32string russian = U"абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВЕЁЖЭЮЯ";
    const std::u32string english = U"abcdefghijklmnopqrstuvwxyzAZQ";
    const std::vector<std::string> utf8Others = {
        "—", "Ђ", "ѐ", "€", "😀", "\xD0", "\xD1", "\x80", "\xBF", "\xE2\x80", "\xF0\x9F\x98"};
    Bytes text;
    // The text may run up to three bytes past size, when a character of four bytes is added last.
    while (text.size() < size) {
        const auto pick = rng() % 100;
        if (pick < 45) {
            const Bytes b =
                reference::InCodePage(std::u32string(1, russian[rng() % russian.size()]), page);
            text.insert(text.end(), b.begin(), b.end());
        } else if (pick < 75) {
            text.push_back(static_cast<std::uint8_t>(english[rng() % english.size()]));
        } else if (pick < 85) {
            text.push_back(' ');
        } else if (pick < 90) {
            // The literal holds seven characters, and the remainder keeps its closing zero byte
            // out of the text.
            text.push_back(static_cast<std::uint8_t>(".,-\n\r0!"[rng() % 7]));
        } else if (page == CodePage::Utf8) {
            // Broken pieces can meet and form a letter: \xD0 followed by \xBF is п. The expected
            // list is therefore counted from the finished bytes, not from the picks made here.
            const std::string& s = utf8Others[rng() % utf8Others.size()];
            text.insert(text.end(), s.begin(), s.end());
        } else {
            // Some of these bytes are letters in the single-byte pages, so they can also lengthen
            // a run.
            text.push_back(static_cast<std::uint8_t>(128 + rng() % 128));
        }
    }
    return text;
}

// Uses the piece sizes in turn, starting again after the last, and cuts the final piece to what is
// left. The list must not be empty and needs a size above 0, or the loop would not advance. Start
// is called once, so n-grams that cross from one piece to the next must be carried by the counter.
NgramList CountWhole(NgramMode mode, CodePage page, const Bytes& text,
                     const std::vector<std::size_t>& pieces) {
    NgramCounter counter;
    counter.Start(mode, page);
    std::size_t at = 0;
    for (std::size_t i = 0; at < text.size(); ++i) {
        const std::size_t n = std::min(pieces[i % pieces.size()], text.size() - at);
        counter.Add(text.data() + at, n);
        at += n;
    }
    return counter.Take();
}

// Counts the ranges between the cuts each on its own counter and joins them.
NgramList CountInRanges(NgramMode mode, CodePage page, const Bytes& text,
                        std::vector<std::size_t> cuts) {
    // The cuts must be sorted and lie within the text, because each neighbouring pair becomes a
    // range. Adding 0 and the text's size makes the ranges cover the whole text.
    cuts.insert(cuts.begin(), 0);
    cuts.push_back(text.size());
    std::vector<NgramCount> dense(NgramSlotsOf(mode), 0);
    std::vector<NgramEdge> edges;
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
        const std::size_t begin = cuts[k], end = cuts[k + 1];
        // A UTF-8 character has at most four bytes, so three bytes of context are enough to
        // recognise one that a cut has split. Near the start there are fewer: a range that begins
        // at 1 gets one byte.
        const std::size_t before = std::min<std::size_t>(begin, 3);
        NgramCounter counter;
        counter.StartRange(mode, page, text.data() + begin - before, before);
        // Two pieces, so that the carry from one Add to the next is on the way too.
        const std::size_t middle = begin + (end - begin) / 2;
        counter.Add(text.data() + begin, middle - begin);
        counter.Add(text.data() + middle, end - middle);
        // The bytes after the range are passed separately from its own, since the next range
        // counts them itself. The last range gets none.
        counter.AddLookAhead(text.data() + end, std::min<std::size_t>(text.size() - end, 3));
        for (const NgramEntry& e : counter.Take()) dense[e.index] += e.count;
        // Edges are kept in text order, because joining has to know which ranges are neighbours.
        edges.push_back(counter.Edge());
    }
    // N-grams that cross a cut are missing from the sums so far and are added here. With ranges of
    // one byte a triple spans three of them, so looking at two neighbours at a time would not be
    // enough.
    JoinNgramRanges(mode, edges, dense);
    return ListOf(dense);
}

// The reference's n-grams, and for a mode with pairs its pairs after them.
NgramList Expected(NgramMode mode, CodePage page, const Bytes& text) {
    NgramList list = reference::CountNgrams(mode, page, text);
    if (mode.withPairs) {
        for (const NgramEntry& e : reference::CountNgrams({2, mode.scope}, page, text)) {
            // The offset moves pair indexes behind those of the longer n-grams, so both kinds fit
            // in one list. Lists are compared entry by entry, so the pairs have to be appended
            // last.
            list.push_back({static_cast<std::uint32_t>(PairsOffset() + e.index), e.count});
        }
    }
    return list;
}

struct Case {
    CodePage page;
    NgramMode mode;
};

// GoogleTest needs a distinct name for each case. Without the last suffix, triples with pairs and
// triples without them would have the same name.
std::string CaseName(const testing::TestParamInfo<Case>& info) {
    return std::string(CodePageName(info.param.page)) + "_" + std::to_string(info.param.mode.n) +
           "_" + NgramScopeName(info.param.mode.scope) +
           (info.param.mode.withPairs ? "_pairs" : "");
}

class NgramCounterTest : public testing::TestWithParam<Case> {};

TEST_P(NgramCounterTest, WholeTextInPiecesOfAnySizeMatchesTheReference) {
    const auto [page, mode] = GetParam();
    for (unsigned seed = 1; seed <= 3; ++seed) {
        // The sizes are at least 40777, 41554 and 42331 bytes, so the last piece is usually a
        // short one.
        const Bytes text = RandomText(page, 40000 + seed * 777, seed);
        const NgramList expected = Expected(mode, page, text);
        // Two empty lists would be equal, so a text without n-grams must not pass.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(CountWhole(mode, page, text, {text.size()}), expected) << seed;
        // Tiny pieces split both n-grams and UTF-8 characters between calls, and the pattern
        // repeats after 11 bytes, so the splits fall at many different places.
        EXPECT_EQ(CountWhole(mode, page, text, {1, 2, 3, 5}), expected) << seed;
        // The scanner's blocks and reads.
        EXPECT_EQ(CountWhole(mode, page, text, {10000, 9999, 1, 10001}), expected) << seed;
    }
}

TEST_P(NgramCounterTest, RangesCountedOnTheirOwnJoinToTheWholeText) {
    const auto [page, mode] = GetParam();
    for (unsigned seed = 1; seed <= 4; ++seed) {
        const Bytes text = RandomText(page, 30000, seed + 10);
        const NgramList expected = Expected(mode, page, text);
        std::mt19937 rng(seed);
        std::vector<std::size_t> cuts;
        // Cuts anywhere, inside UTF-8 characters too, and ranges of 1 and 2 bytes.
        for (int i = 0; i < 40; ++i) cuts.push_back(rng() % text.size());
        // Twelve cuts in a row make eleven ranges of one byte each.
        for (std::size_t at = 5000; at < 5012; ++at) cuts.push_back(at);
        std::sort(cuts.begin(), cuts.end());
        // Random cuts may coincide with each other or with the row above, and a repeated cut would
        // make an empty range.
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        EXPECT_EQ(CountInRanges(mode, page, text, cuts), expected) << seed;
        EXPECT_EQ(CountInRanges(mode, page, text, {10000, 20000}), expected) << seed;
    }
}

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (const auto& info : kCodePages) {
        for (const int n : {2, 3}) {
            for (const NgramScope scope : {NgramScope::Word, NgramScope::Letters}) {
                cases.push_back({info.page, {n, scope}});
                // Pairs are added only to triples, as for n = 2 they would be the n-grams
                // themselves. That makes six cases for each page.
                if (n == 3) cases.push_back({info.page, {n, scope, true}});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryPage, NgramCounterTest, testing::ValuesIn(AllCases()), CaseName);

// Small texts whose n-grams are known by hand, in cp1251 and UTF-8.
TEST(NgramCounter, ScopesOnKnownTexts) {
    struct Known {
        std::string text;  // UTF-8
        NgramMode mode;
        std::vector<std::pair<std::u32string, NgramCount>> grams;
    };
    // In the word scope a space, a sign or a letter of the other class ends the run, while the
    // letters scope steps over them. So ааа аа has one triple by words, the second word being too
    // short, but three by letters, as five letters in a row give 5 - 2. In абXвг the X is skipped
    // and БВ appears, and X alone makes no English pair.
    const std::vector<Known> table = {
        {"Ёлка, ёж", {2, NgramScope::Word}, {{U"ЁЛ", 1}, {U"ЛК", 1}, {U"КА", 1}, {U"ЁЖ", 1}}},
        {"ab cd", {2, NgramScope::Letters}, {{U"AB", 1}, {U"BC", 1}, {U"CD", 1}}},
        {"абXвг", {2, NgramScope::Word}, {{U"АБ", 1}, {U"ВГ", 1}}},
        {"абXвг", {2, NgramScope::Letters}, {{U"АБ", 1}, {U"БВ", 1}, {U"ВГ", 1}}},
        {"ааа аа", {3, NgramScope::Word}, {{U"ААА", 1}}},
        {"ааа аа", {3, NgramScope::Letters}, {{U"ААА", 3}}},
        {"ab\r\ncd", {2, NgramScope::Word}, {{U"AB", 1}, {U"CD", 1}}},
    };
    for (const Known& k : table) {
        for (const CodePage page : {CodePage::Win, CodePage::Utf8}) {
            const Bytes text = reference::InCodePage(k.text, page);
            NgramCounter counter;
            counter.Start(k.mode, page);
            counter.Add(text.data(), text.size());
            NgramList expected;
            for (const auto& [letters, count] : k.grams) {
                // The class is taken from the first letter alone, which is enough because an
                // n-gram holds letters of one class.
                const auto ref = reference::LetterOfCodePoint(letters[0]);
                int slots[kMaxNgramLength] = {};
                for (std::size_t i = 0; i < letters.size(); ++i) {
                    slots[i] = reference::LetterOfCodePoint(letters[i])->slot;
                }
                expected.push_back(
                    {static_cast<std::uint32_t>(NgramIndexOf(k.mode.n, ref->cls, slots)), count});
            }
            // The table lists n-grams as they occur in the text, while Take gives them by rising
            // index.
            std::sort(expected.begin(), expected.end(),
                      [](const NgramEntry& a, const NgramEntry& b) { return a.index < b.index; });
            EXPECT_EQ(counter.Take(), expected) << k.text << " " << CodePageName(page);
        }
    }
}

TEST(NgramCounter, TakeClearsAndStartForgetsTheRunBefore) {
    const Bytes text = reference::InCodePage(std::string("аб"), CodePage::Win);
    NgramCounter counter;
    counter.Start({2, NgramScope::Word}, CodePage::Win);
    counter.Add(text.data(), 1);
    // The carried а has to be dropped here, or the б that follows would make АБ.
    counter.Start({2, NgramScope::Word}, CodePage::Win);  // a new file: no pair across
    counter.Add(text.data() + 1, 1);
    EXPECT_TRUE(counter.Take().empty());
    // Take ends no text: Б before АБ makes БА.
    counter.Add(text.data(), 2);
    // The б added before the last Take is still carried, so the letters seen are б, а, б and the
    // pairs are БА and АБ. Taking once more gives nothing, as the counts were cleared.
    EXPECT_EQ(counter.Take().size(), 2u);
    EXPECT_TRUE(counter.Take().empty());
}

}  // namespace
}  // namespace tallix
