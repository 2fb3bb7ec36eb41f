// tallix-cli --compare end to end: what it adds to each output, the measures against a norm
// worked out by hand, any JSON result serving as a norm, the shipped norms, and bad norms.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "cli_process.h"
#include "results/json_value.h"
#include "tests/support/temp_folder.h"

namespace tallix::test {
namespace {

namespace fs = std::filesystem;

// Compares one short cp1251 text with norms of letter shares and checks what --compare adds to the
// text, CSV and JSON outputs. The fixture writes the text and a small norm into a fresh folder for
// each test; Run puts the fixed code page before a test's options and the text's path after them,
// and Json and Character pick values out of the result. The text has 8 counted characters, 4 of
// them Russian letters and 1 English, and the expected shares follow from these numbers. The last
// test feeds in norms that must be refused.
void Write(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

class CliCompareTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = tallix::testing::MakeTempFolder("tallix-compare");
        // With an empty dir_ the paths below would be relative, and the files would land in the
        // current folder.
        ASSERT_FALSE(dir_.empty());
        // cp1251: а а а б (Rus А 3, Б 1), then z, and signs.
        Write(dir_ / "text.txt", "\xe0\xe0\xc0\xe1 z, 7!\r\n");
        // Half А, half Б; no English letter.
        Write(dir_ / "half.json", R"({"source": "by hand", "characters": [
            {"class": "rus", "label": "а", "share": 50}, {"class": "rus", "label": "Б", "share": 50}]})");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The text's path goes last, so args must hold complete options: one still waiting for its
    // value would take the path as that value.
    ProcessResult Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--code-page", "win"});
        args.push_back((dir_ / "text.txt").string());
        return RunCli(args);
    }
    JsonValue Json(const ProcessResult& r) {
        // The ASSERT macros need a function that returns void, so a failure here is noted and the
        // function goes on, giving back a default value when the output does not parse.
        EXPECT_EQ(r.status, 0) << r.err;
        Result<JsonValue> v = ParseJson(r.out);
        EXPECT_TRUE(v.ok()) << v.error();
        return v.ok() ? *v : JsonValue();
    }
    // The character object of a class and label.
    static const JsonValue* Character(const JsonValue& doc, const std::string& cls,
                                      const std::string& label) {
        for (const JsonValue& c : doc.find("characters")->array()) {
            // The address of an element is handed out, so doc must outlive the use of the result.
            // Several callers use it without a null check and rely on the entry being there.
            if (c.find("class")->string() == cls && c.find("label")->string() == label) return &c;
        }
        return nullptr;
    }

    fs::path dir_;
};

TEST_F(CliCompareTest, MeasuresAgainstANormAsWorkedOutByHand) {
    const JsonValue doc =
        Json(Run({"--format", "json", "--compare", (dir_ / "half.json").string()}));
    const JsonValue* compare = doc.find("compare");
    ASSERT_NE(compare, nullptr);
    EXPECT_EQ(compare->find("norm")->string(), (dir_ / "half.json").string());
    EXPECT_EQ(compare->find("source")->string(), "by hand");
    EXPECT_TRUE(compare->find("eng")->isNull());  // the norm has no English letter
    const JsonValue& rus = *compare->find("rus");
    // E = 2 and 2: (3-2)^2/2 + (1-2)^2/2 = 1; shares .75 .25 against .5 .5: distance 25 %;
    // pairs 3*2 / (4*3) = 0.5, the norm's .5^2 + .5^2 = 0.5.
    EXPECT_EQ(rus.find("letters")->asInt64(), 4);
    EXPECT_EQ(rus.find("chi_square")->numberText(), "1");
    // Two letters have a share in the norm, and 2 - 1 = 1; the letters of the alphabet without a
    // share add nothing.
    EXPECT_EQ(rus.find("degrees_of_freedom")->asInt64(), 1);
    EXPECT_EQ(rus.find("distance")->numberText(), "25");
    EXPECT_EQ(rus.find("coincidence")->numberText(), "0.5");
    EXPECT_EQ(rus.find("norm_coincidence")->numberText(), "0.5");

    // The norm labels this letter with a small а, yet its share belongs to the entry А, so labels
    // match whatever their case. The share is taken among the 4 Russian letters, 3/4 = 75, not
    // among the 8 characters, where it is 37.5.
    const JsonValue* a = Character(doc, "rus", "А");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->find("letter_share")->numberText(), "75");
    EXPECT_EQ(a->find("norm_share")->numberText(), "50");
    EXPECT_EQ(a->find("difference")->numberText(), "25");
    // В occurs neither in the text nor in the norm and still has an entry, with the difference 0.
    // A null is kept for letters whose whole alphabet the norm lacks, such as Z below.
    EXPECT_EQ(Character(doc, "rus", "В")->find("difference")->numberText(), "0");
    EXPECT_EQ(Character(doc, "rus", "Б")->find("difference")->numberText(), "-25");
    const JsonValue* z = Character(doc, "eng", "Z");
    EXPECT_EQ(z->find("letter_share")->numberText(), "100");
    EXPECT_TRUE(z->find("norm_share")->isNull());
    EXPECT_TRUE(z->find("difference")->isNull());
    EXPECT_TRUE(Character(doc, "sign", "!")->find("letter_share")->isNull());

    // What is null in JSON is an empty field in CSV: Z has a letter share and two empty fields,
    // the sign three.
    const ProcessResult csv = Run({"--format", "csv", "--compare", (dir_ / "half.json").string()});
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_NE(csv.out.find(",letter_share,norm_share,difference\r\n"), std::string::npos);
    EXPECT_NE(csv.out.find("\r\nrus,А,3,37.5,37.5,text.txt,75,50,25\r\n"), std::string::npos);
    EXPECT_NE(csv.out.find("\r\neng,Z,1,12.5,12.5,text.txt,100,,\r\n"), std::string::npos);
    EXPECT_NE(csv.out.find("\r\nsign,!,1,12.5,12.5,text.txt,,,\r\n"), std::string::npos);

    const ProcessResult text = Run({"--compare", (dir_ / "half.json").string()});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("\nА       -->   3             37.5 %        среди букв 75 %, норма "
                            "50 %, разница 25\n"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("\nZ       -->   1             12.5 %        среди букв 100 %\n"),
              std::string::npos);
    EXPECT_NE(text.out.find("\nРусские буквы. Хи-квадрат 1.00 (1 ст. свободы), расстояние 25.00 "
                            "%, индекс совпадений 0.5000 (у нормы 0.5000)\nАнглийские буквы. "
                            "Нормы для них нет\n"),
              std::string::npos)
        << text.out;
}

TEST_F(CliCompareTest, OutputsWithoutCompareAreWhatCompareAddsTo) {
    const std::string norm = (dir_ / "half.json").string();
    for (const char* format : {"text", "csv", "json"}) {
        const ProcessResult plain = Run({"--format", format});
        const ProcessResult compared = Run({"--format", format, "--compare", norm});
        ASSERT_EQ(plain.status, 0);
        ASSERT_EQ(compared.status, 0);
        std::string stripped = compared.out;
        if (std::string(format) == "text") {
            // The first pattern takes the padding as well, since a plain line ends at its percent
            // sign. The second removes the heading, the Russian line, the English line and the
            // blank line after them, so a further line in that block would break the match.
            stripped = std::regex_replace(stripped, std::regex(" +среди букв [^\n]*"), "");
            stripped = std::regex_replace(
                stripped, std::regex("Сравнение с нормой[^\n]*\n[^\n]*\n[^\n]*\n\n"), "");
        } else if (std::string(format) == "csv") {
            // No field may contain a comma or a carriage return, so the match is held to the last
            // three fields of one row; the header loses its three new names in the same way.
            stripped =
                std::regex_replace(stripped, std::regex(",[^,\r]*,[^,\r]*,[^,\r]*\r\n"), "\r\n");
        } else {
            // The pattern ends at the first line end, so the "compare" object has to be printed on
            // one line. The next one stops before the closing brace and leaves it to the character
            // object.
            stripped = std::regex_replace(stripped, std::regex("  \"compare\": [^\n]*\n"), "");
            stripped = std::regex_replace(
                stripped,
                std::regex(
                    ", \"letter_share\": [^,]*, \"norm_share\": [^,]*, \"difference\": [^}]*"),
                "");
        }
        EXPECT_EQ(stripped, plain.out) << format;
        // Without this check a --compare that added nothing would pass.
        EXPECT_NE(compared.out, plain.out) << format;
    }
}

TEST_F(CliCompareTest, AResultServesAsANorm) {
    const ProcessResult result = Run({"--format", "json"});
    ASSERT_EQ(result.status, 0) << result.err;
    // The text is measured against its own result, so the expected counts equal the real ones, А 3
    // and Б 1, and both measures must be exactly 0. Both alphabets have letters here, so neither
    // fit is null.
    Write(dir_ / "mine.json", result.out);
    const JsonValue doc =
        Json(Run({"--format", "json", "--compare", (dir_ / "mine.json").string()}));
    for (const char* cls : {"rus", "eng"}) {
        const JsonValue& fit = *doc.find("compare")->find(cls);
        ASSERT_TRUE(fit.isObject()) << cls;
        EXPECT_EQ(fit.find("chi_square")->numberText(), "0") << cls;
        EXPECT_EQ(fit.find("distance")->numberText(), "0") << cls;
    }
}

TEST_F(CliCompareTest, ShippedNorms) {
    // The short name stands in place of a path and is given back unchanged as the norm's name.
    const JsonValue ru = Json(Run({"--format", "json", "--compare", "ru"}));
    EXPECT_EQ(ru.find("compare")->find("norm")->string(), "ru");
    EXPECT_NE(ru.find("compare")->find("source")->string().find("Russian National Corpus"),
              std::string::npos);
    EXPECT_EQ(Character(ru, "rus", "О")->find("norm_share")->numberText(), "10.9689");
    EXPECT_TRUE(ru.find("compare")->find("eng")->isNull());
    const JsonValue en = Json(Run({"--format", "json", "--compare", "en"}));
    EXPECT_EQ(Character(en, "eng", "E")->find("norm_share")->numberText(), "12.4925");
    EXPECT_TRUE(en.find("compare")->find("rus")->isNull());
    // Every letter of the shipped norms has a share, so the chi-square is always a number.
    EXPECT_TRUE(ru.find("compare")->find("rus")->find("chi_square")->isNumber());
}

TEST_F(CliCompareTest, BadNormsAreToldBeforeAnythingIsCounted) {
    // The error expected below points at the brace after the comma: two spaces, then {"class":
    // "rus", fill columns 1 to 18 of the second line, so the brace is at column 19.
    Write(dir_ / "broken.json", "{\"characters\": [\n  {\"class\": \"rus\",}\n]}");
    Write(dir_ / "wrong.json", R"({"characters": [{"class": "eng", "label": "Ж", "count": 1}]})");
    // Each share is a valid number, but the sum is no percentage: adding 1 to 1e308 leaves a
    // double unchanged, so the message gives 1e+308.
    Write(dir_ / "huge.json", R"({"characters": [{"class": "eng", "label": "a", "share": 1e308},
        {"class": "eng", "label": "b", "share": 1}]})");
    Write(dir_ / "tiny.json", R"({"characters": [{"class": "eng", "label": "a", "share": 1e-300},
        {"class": "eng", "label": "b", "share": 1e-300}]})");
    Write(dir_ / "escape.json",
          R"({"characters": [{"class": "eng", "label": "\u001b[2J", "count": 1}]})");
    struct Case {
        std::string norm;
        std::string error;
    };
    const Case cases[] = {
        {(dir_ / "missing.json").string(),
         "tallix-cli: " + (dir_ / "missing.json").string() + ": No such file or directory\n"},
        {(dir_ / "broken.json").string(),
         "tallix-cli: " + (dir_ / "broken.json").string() +
             ": line 2, column 19: unexpected '}', expected a string as the member's name\n"},
        {(dir_ / "wrong.json").string(),
         "tallix-cli: " + (dir_ / "wrong.json").string() +
             ": entry 1 of \"characters\": label 'Ж' is not an English letter\n"},
        {dir_.string(), "tallix-cli: " + dir_.string() + ": Is a directory\n"},
        // Once "∞ %", "-∞" and "nan %" in every output.
        {(dir_ / "huge.json").string(),
         "tallix-cli: " + (dir_ / "huge.json").string() +
             ": not a norm: the shares of the English letters add up to 1e+308, not to 100\n"},
        {(dir_ / "tiny.json").string(),
         "tallix-cli: " + (dir_ / "tiny.json").string() +
             ": not a norm: the shares of the English letters add up to 2e-300, not to 100\n"},
        {(dir_ / "escape.json").string(),
         "tallix-cli: " + (dir_ / "escape.json").string() +
             ": entry 1 of \"characters\": label $'\\033''[2J' is not an English letter\n"},
    };
    for (const Case& c : cases) {
        const ProcessResult r = Run({"--compare", c.norm});
        EXPECT_EQ(r.status, 2) << c.norm;
        EXPECT_EQ(r.out, "") << c.norm;
        // The whole error text is compared, so a second message or a usage hint after it would
        // fail the test.
        EXPECT_EQ(r.err, c.error) << c.norm;
    }
    // The value is joined with "=", so it is empty and the text's path is not taken for it.
    const ProcessResult empty = Run({"--compare="});
    EXPECT_EQ(empty.status, 2);
    EXPECT_NE(empty.err.find("--compare needs ru, en or a norm file"), std::string::npos);
}

}  // namespace
}  // namespace tallix::test
