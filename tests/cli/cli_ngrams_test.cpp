// tallix-cli --ngrams end to end: the CSV, text and JSON outputs on a text counted by hand, the
// scopes, the report left as it was, merges that equal one run, and what is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli_process.h"
#include "results/json_value.h"
#include "tests/support/temp_folder.h"

namespace tallix::test {
namespace {

namespace fs = std::filesystem;

// The tests keep cp1251 and UTF-8 texts side by side, so the bytes must reach the disk as given,
// hence binary mode. The temporary stream closes at the end of the statement, so the file is
// complete before a later RunCli reads it.
void Write(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// Reads to the end of the stream without translating line ends, so that two reports can be
// compared byte for byte. A file that cannot be opened reads as an empty string.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class CliNgramsTest : public ::testing::Test {
  protected:
    // Runs before each test, so a test may rely on a.txt and b.txt being there. A failed assertion
    // in here keeps the test body from running.
    void SetUp() override {
        dir_ = tallix::testing::MakeTempFolder("tallix-ngrams");
        ASSERT_FALSE(dir_.empty());
        // cp1251 "ёж еж Ёлка, ёлки ab-AB": pairs ЁЖ ЕЖ ЁЛ ЛК КА ЁЛ ЛК КИ, AB AB.
        Write(dir_ / "a.txt", "\xb8\xe6 \xe5\xe6 \xa8\xeb\xea\xe0, \xb8\xeb\xea\xe8 ab-AB");
        // UTF-8 "Ёлка abc", counted together with a.txt.
        Write(dir_ / "b.txt", "\xd0\x81\xd0\xbb\xd0\xba\xd0\xb0 abc\n");
    }
    // Reports, JSON outputs and norms that the tests add live in dir_ too, so this one call
    // removes them as well.
    void TearDown() override { fs::remove_all(dir_); }

    std::string A() const { return (dir_ / "a.txt").string(); }
    std::string B() const { return (dir_ / "b.txt").string(); }

    fs::path dir_;
};

// A share is taken within its class, not over the whole text: 2 of 8 Russian pairs are 25, 1 of 8
// is 12.5, and AB is 2 of 2 English pairs, so 100. The hyphen ends a word, as ab-AB gives no BA,
// and small and capital letters count as one.
TEST_F(CliNgramsTest, CsvListsThePairsMostFrequentFirstTiesInAlphabetOrder) {
    const ProcessResult r = RunCli({"--code-page", "win", "--ngrams", "2", "--format", "csv", A()});
    ASSERT_EQ(r.status, 0) << r.err;
    // Of 8 Russian pairs ЁЛ and ЛК twice; of the ones, Е before Ё before К.
    EXPECT_EQ(r.out,
              "class,ngram,count,share\r\n"
              "rus,ЁЛ,2,25\r\n"
              "rus,ЛК,2,25\r\n"
              "rus,ЕЖ,1,12.5\r\n"
              "rus,ЁЖ,1,12.5\r\n"
              "rus,КА,1,12.5\r\n"
              "rus,КИ,1,12.5\r\n"
              "eng,AB,2,100\r\n");
}

// The cp1251 text is "ёлка ёлки x очер". Within words each four-letter word gives two triples, six
// in all: ЁЛК is 2 of 6, 33.3333, and the others 1 of 6, 16.6667. The lone x is too short for an
// English triple, so there are no eng rows.
TEST_F(CliNgramsTest, ScopesOfTriples) {
    Write(dir_ / "c.txt", "\xb8\xeb\xea\xe0 \xb8\xeb\xea\xe8 x \xee\xf7\xe5\xf0");
    const ProcessResult word = RunCli(
        {"--code-page", "win", "--ngrams", "3", "--format", "csv", (dir_ / "c.txt").string()});
    ASSERT_EQ(word.status, 0) << word.err;
    EXPECT_EQ(word.out,
              "class,ngram,count,share\r\nrus,ЁЛК,2,33.3333\r\nrus,ЛКА,1,16.6667\r\n"
              "rus,ЛКИ,1,16.6667\r\nrus,ОЧЕ,1,16.6667\r\nrus,ЧЕР,1,16.6667\r\n");
    // This scope joins the Russian letters across spaces and across the English x: 12 letters in a
    // row give 12 - 2 = 10 triples. The value is in capitals here and small in the merge tests;
    // both must be accepted.
    const ProcessResult letters = RunCli({"--code-page", "win", "--ngrams", "3", "--ngram-scope",
                                          "LETTERS", "--format", "csv", (dir_ / "c.txt").string()});
    ASSERT_EQ(letters.status, 0) << letters.err;
    // ёлкаёлкиочер: ЁЛК twice, then ЛКА КАЁ АЁЛ ЛКИ КИО ИОЧ ОЧЕ ЧЕР once each (10 in all).
    EXPECT_EQ(letters.out,
              "class,ngram,count,share\r\nrus,ЁЛК,2,20\r\nrus,АЁЛ,1,10\r\nrus,ИОЧ,1,10\r\n"
              "rus,КАЁ,1,10\r\nrus,КИО,1,10\r\nrus,ЛКА,1,10\r\nrus,ЛКИ,1,10\r\nrus,ОЧЕ,1,10\r\n"
              "rus,ЧЕР,1,10\r\n");
}

// The same file is run with and without --ngrams; the plain run is the yardstick both for the
// report and for the character part of the text.
TEST_F(CliNgramsTest, TextAddsTheNgramsAndTheReportStaysTheCharacters) {
    const std::string plainReport = (dir_ / "plain.log").string();
    const std::string ngramReport = (dir_ / "ngrams.log").string();
    const ProcessResult plain = RunCli({"--code-page", "win", "--report", plainReport, A()});
    const ProcessResult r =
        RunCli({"--code-page", "win", "--ngrams", "2", "--report", ngramReport, A()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadBytes(ngramReport), ReadBytes(plainReport));
    // Title and first row are sought as one string, so a match also proves that the most frequent
    // pair directly follows the title. The position is kept to check the order against the total
    // below.
    const auto at = r.out.find(
        "Пары русских букв (в пределах слова)\n"
        "ЁЛ            2             25 %\n");
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_NE(
        r.out.find("Пары английских букв (в пределах слова)\nAB            2             100 %\n"),
        std::string::npos);
    // The characters come first, unchanged, and the total closes the text.
    EXPECT_EQ(r.out.substr(0, plain.out.find("Всего")),
              plain.out.substr(0, plain.out.find("Всего")));
    EXPECT_GT(r.out.find("Всего"), at);
}

TEST_F(CliNgramsTest, MergeOfJsonOutputsIsOneRunByteForByte) {
    for (const std::vector<std::string>& mode :
         {std::vector<std::string>{"--ngrams", "2"},
          std::vector<std::string>{"--ngrams", "3", "--ngram-scope", "letters"}}) {
        // All counting runs of one round need the same n-gram options, or their outputs could not
        // be merged, so the options are put in front here and nowhere else.
        auto args = [&](std::vector<std::string> rest) {
            std::vector<std::string> all = mode;
            all.insert(all.end(), rest.begin(), rest.end());
            return all;
        };
        const ProcessResult a = RunCli(args({"--format", "json", A()}));
        const ProcessResult b = RunCli(args({"--format", "json", B()}));
        ASSERT_EQ(a.status, 0) << a.err;
        ASSERT_EQ(b.status, 0) << b.err;
        Write(dir_ / "a.json", a.out);
        Write(dir_ / "b.json", b.out);
        Result<JsonValue> doc = ParseJson(a.out);
        ASSERT_TRUE(doc.ok()) << doc.error();
        const JsonValue* ngrams = doc->find("ngrams");
        ASSERT_NE(ngrams, nullptr);
        // mode[1] is the length that follows --ngrams, here 2 or 3.
        EXPECT_EQ(ngrams->find("n")->asInt64(), std::stoi(mode[1]));
        for (const char* format : {"json", "text", "csv"}) {
            const ProcessResult one = RunCli(args({"--format", format, A(), B()}));
            // No mode is passed: merge does not know --ngrams and has to take length and scope
            // from the JSON files themselves.
            const ProcessResult merged =
                RunCli({"merge", "--format", format, (dir_ / "a.json").string(),
                        (dir_ / "b.json").string()});
            ASSERT_EQ(merged.status, 0) << merged.err;
            EXPECT_EQ(merged.out, one.out) << format;
        }
    }
}

// Counts add up only when length and scope agree. pairs.json comes first in each round of the
// loop, and the other output differs from it in one setting: the length, the scope, or having
// n-grams at all.
TEST_F(CliNgramsTest, MergeRefusesOutputsOfOtherNgrams) {
    const ProcessResult pairs = RunCli({"--format", "json", "--ngrams", "2", A()});
    const ProcessResult triples = RunCli({"--format", "json", "--ngrams", "3", B()});
    const ProcessResult letters =
        RunCli({"--format", "json", "--ngrams", "2", "--ngram-scope", "letters", B()});
    const ProcessResult none = RunCli({"--format", "json", B()});
    Write(dir_ / "pairs.json", pairs.out);
    Write(dir_ / "triples.json", triples.out);
    Write(dir_ / "letters.json", letters.out);
    Write(dir_ / "none.json", none.out);
    for (const char* other : {"triples.json", "letters.json", "none.json"}) {
        const ProcessResult r =
            RunCli({"merge", (dir_ / "pairs.json").string(), (dir_ / other).string()});
        EXPECT_EQ(r.status, 2) << other;
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find("runs of different n-grams cannot be merged"), std::string::npos)
            << r.err;
    }
    // The order is turned round: the first output has no n-grams and the later one does. The
    // message tells what the later file counted and then what the first one calls for.
    const ProcessResult r =
        RunCli({"merge", (dir_ / "none.json").string(), (dir_ / "pairs.json").string()});
    EXPECT_NE(r.err.find("counted pairs (word), not no n-grams as"), std::string::npos) << r.err;
}

TEST_F(CliNgramsTest, CompareWithANormThatCarriesNgrams) {
    // Only ЁЛ among the Russian pairs, no English ones: of the run's shares (ЁЛ and ЛК 25, four
    // more 12.5) half the differences, (75 + 25 + 4 * 12.5) / 2, are 75 %.
    Write(dir_ / "norm.json", R"({"characters": [{"class": "rus", "label": "а", "share": 100}],
        "ngrams": {"n": 2, "scope": "word", "rus": [{"ngram": "ёл", "count": 3}], "eng": []}})");
    const std::string norm = (dir_ / "norm.json").string();
    const ProcessResult csv =
        RunCli({"--code-page", "win", "--ngrams", "2", "--compare", norm, "--format", "csv", A()});
    ASSERT_EQ(csv.status, 0) << csv.err;
    // The text is cut before the first pair that occurs once. ЛК is not in the norm and gets the
    // norm share 0, not an empty field.
    EXPECT_EQ(csv.out.substr(0, csv.out.find("rus,ЕЖ")),
              "class,ngram,count,share,norm_share\r\nrus,ЁЛ,2,25,100\r\nrus,ЛК,2,25,0\r\n");
    const ProcessResult json =
        RunCli({"--code-page", "win", "--ngrams", "2", "--compare", norm, "--format", "json", A()});
    Result<JsonValue> doc = ParseJson(json.out);
    ASSERT_TRUE(doc.ok()) << doc.error();
    const JsonValue* compare = doc->find("ngrams")->find("compare");
    ASSERT_NE(compare, nullptr);
    EXPECT_EQ(compare->find("rus")->find("distance")->numberText(), "75");
    // The run has AB, but the norm's eng list is empty, so there is nothing to measure against:
    // the result is null, not a distance of 100.
    EXPECT_TRUE(compare->find("eng")->isNull());
    const ProcessResult text =
        RunCli({"--code-page", "win", "--ngrams", "2", "--compare", norm, A()});
    EXPECT_NE(text.out.find("ЁЛ            2             25 %, норма 100 %\n"), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("Расстояние до нормы 75 %\n"), std::string::npos);

    // A run's own output as its norm: no distance at all.
    const ProcessResult own = RunCli({"--ngrams", "2", "--format", "json", A()});
    Write(dir_ / "own.json", own.out);
    // Neither this run nor the one that made the norm names a code page, so both read a.txt alike;
    // a different reading would change the shares and with them the distance.
    const ProcessResult same = RunCli(
        {"--ngrams", "2", "--compare", (dir_ / "own.json").string(), "--format", "json", A()});
    // The assignment replaces the parsed document, so the pointer compare from above must not be
    // used after it; the lookup starts again at the root.
    doc = ParseJson(same.out);
    ASSERT_TRUE(doc.ok()) << doc.error();
    EXPECT_EQ(doc->find("ngrams")->find("compare")->find("rus")->find("distance")->numberText(),
              "0");
}

// A norm may lack n-grams or hold those of another length. Neither ends the run: the reason is
// given where the comparison would stand and also on standard error.
TEST_F(CliNgramsTest, NormsWithoutLikeNgramsAreNotCompared) {
    const ProcessResult shipped = RunCli({"--ngrams", "2", "--compare", "ru", A()});
    ASSERT_EQ(shipped.status, 0) << shipped.err;
    EXPECT_NE(shipped.err.find("warning: the norm ru carries no n-grams: the n-grams are not "
                               "compared"),
              std::string::npos)
        << shipped.err;
    EXPECT_NE(shipped.out.find("У нормы нет сочетаний букв: сравнения нет"), std::string::npos);
    const ProcessResult triples = RunCli({"--ngrams", "3", "--format", "json", A()});
    Write(dir_ / "triples.json", triples.out);
    const ProcessResult r = RunCli(
        {"--ngrams", "2", "--compare", (dir_ / "triples.json").string(), "--format", "json", A()});
    Result<JsonValue> doc = ParseJson(r.out);
    ASSERT_TRUE(doc.ok()) << doc.error();
    EXPECT_EQ(doc->find("ngrams")->find("compare")->find("note")->string(),
              "the norm carries triples (word), not pairs (word)");
    EXPECT_NE(r.err.find("carries triples (word), not pairs (word)"), std::string::npos);
}

TEST_F(CliNgramsTest, BadValuesAreUsageErrors) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The merge row passes a plain text, not a JSON output, so the option must be refused before
    // the file's content matters.
    const std::vector<Case> table = {
        {{"--ngrams", "4", A()}, "invalid n-gram length '4' (choose 2 or 3)"},
        {{"--ngrams", "2", "--ngram-scope", "words", A()},
         "invalid n-gram scope 'words' (choose word or letters)"},
        {{"--ngram-scope", "word", A()}, "--ngram-scope needs --ngrams"},
        {{"merge", "--ngrams", "2", A()}, "unknown option '--ngrams' for merge"},
    };
    for (const Case& c : table) {
        const ProcessResult r = RunCli(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace tallix::test
