/*
 * Checks that n-gram counts survive a trip through their JSON text, that JSON breaking the
 * format's rules is refused, and that the rows made from a tally come out ordered and with their
 * shares. Tallies are filled directly through an index built from class and letter slots, after
 * Reset has set the mode. A helper wraps a bare n-gram value in the member the reader looks for.
 */
#include "results/ngram_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "results/json_value.h"

namespace tallix {
namespace {

NgramTally Read(const std::string& ngrams, Status* status) {
    NgramTally tally;
    // The wrapped text has to parse, so that a refusal in the tests comes from the n-gram reader
    // and not from the JSON parser.
    Result<JsonValue> doc = ParseJson("{\"ngrams\": " + ngrams + "}");
    EXPECT_TRUE(doc.ok()) << ngrams;
    *status = ReadNgramJson(*doc, tally);
    return tally;
}

TEST(NgramJson, WhatIsWrittenReadsBackExactly) {
    NgramTally tally;
    tally.Reset({3, NgramScope::Letters});
    const int ab[3] = {1, 2, 33}, zz[3] = {26, 26, 26};
    tally.counts[NgramIndexOf(3, CharClass::Rus, ab)] = 9'000'000'000;  // past 32 bits
    tally.counts[NgramIndexOf(3, CharClass::Eng, zz)] = 1;
    Status s;
    const NgramTally back = Read(NgramJsonObject(tally), &s);
    ASSERT_TRUE(s.ok()) << s.error();
    EXPECT_EQ(back.mode, tally.mode);
    EXPECT_EQ(back.counts, tally.counts);
    // Without the member the mode is off.
    Result<JsonValue> none = ParseJson("{}");
    NgramTally off;
    // The tally starts with a mode switched on, so the checks below show that reading clears what
    // it held before.
    off.Reset({2, NgramScope::Word});
    ASSERT_TRUE(ReadNgramJson(*none, off).ok());
    EXPECT_FALSE(off.mode.on());
    EXPECT_TRUE(off.counts.empty());
}

TEST(NgramJson, RefusesWhatItDidNotWrite) {
    // In order: a length of 4, an unknown scope, no English list, three letters where n is 2,
    // Latin letters in the Russian list, a negative and a fractional count, one n-gram given twice
    // in different case, and an array in place of the object.
    const std::vector<std::string> bad = {
        R"({"n": 4, "scope": "word", "rus": [], "eng": []})",
        R"({"n": 2, "scope": "words", "rus": [], "eng": []})",
        R"({"n": 2, "scope": "word", "rus": []})",
        R"({"n": 2, "scope": "word", "rus": [{"ngram": "АБВ", "count": 1}], "eng": []})",
        R"({"n": 2, "scope": "word", "rus": [{"ngram": "AB", "count": 1}], "eng": []})",
        R"({"n": 2, "scope": "word", "rus": [{"ngram": "АБ", "count": -1}], "eng": []})",
        R"({"n": 2, "scope": "word", "rus": [{"ngram": "АБ", "count": 1.5}], "eng": []})",
        R"({"n": 2, "scope": "word", "rus": [{"ngram": "АБ", "count": 1},
            {"ngram": "аб", "count": 1}], "eng": []})",
        R"([])",
    };
    for (const std::string& text : bad) {
        Status s;
        Read(text, &s);
        EXPECT_FALSE(s.ok()) << text;
    }
}

TEST(NgramRows, MostFrequentFirstTiesInAlphabetOrderSharesPerClass) {
    NgramTally tally;
    tally.Reset({2, NgramScope::Word});
    auto at = [](CharClass c, int a, int b) {
        const int slots[2] = {a, b};
        return NgramIndexOf(2, c, slots);
    };
    tally.counts[at(CharClass::Rus, 7, 1)] = 1;   // ЖА
    tally.counts[at(CharClass::Rus, 33, 1)] = 1;  // ЁА: Ё stands before Ж
    tally.counts[at(CharClass::Rus, 6, 1)] = 1;   // ЕА
    tally.counts[at(CharClass::Rus, 2, 2)] = 5;   // ББ
    tally.counts[at(CharClass::Eng, 1, 1)] = 3;   // AA
    std::vector<std::string> texts;
    for (const NgramRow& row : NgramRows(tally, NumberFormat{","})) {
        texts.push_back(std::string(ClassName(row.cls)) + " " + row.ngram + " " +
                        std::to_string(row.count) + " " + row.share);
    }
    // Shares are taken within a class: the Russian counts add up to 8, so 5 gives 62,5 and 1 gives
    // 12,5, while the 3 of AA is all of English.
    EXPECT_EQ(texts, (std::vector<std::string>{"rus ББ 5 62,5", "rus ЕА 1 12,5", "rus ЁА 1 12,5",
                                               "rus ЖА 1 12,5", "eng AA 3 100"}));
}

}  // namespace
}  // namespace tallix
