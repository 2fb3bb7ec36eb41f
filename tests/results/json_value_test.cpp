/*
 * Pins down what ParseJson accepts, what the resulting JsonValue gives back, and the exact wording
 * and place of its errors. Valid input mostly goes through the Parse helper and is read with the
 * accessors; invalid input goes to ParseJson directly, so that the error can be compared. One test
 * ties the parser to the writer, JsonString: bytes that are not UTF-8 travel as escapes and must
 * come back unchanged. The last test reads a whole result member by member.
 */
#include "results/json_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "results/text_escape.h"

namespace tallix {
namespace {

using Kind = JsonValue::Kind;

// For text that must be valid. A failure is recorded without ending the test, and the default
// value returned then keeps the helper from dereferencing a failed result.
JsonValue Parse(std::string_view text) {
    Result<JsonValue> r = ParseJson(text);
    EXPECT_TRUE(r.ok()) << text << ": " << r.error();
    return r.ok() ? *r : JsonValue();
}

TEST(JsonValueTest, ReadsEveryKindInsideADocument) {
    const JsonValue v = Parse(
        " \r\n\t{\"a\": null, \"b\": [true, false], \"c\": -12.5e1, \"d\": \"x\",\n"
        "  \"e\": {}, \"f\": [], \"g\": {\"h\": [[1]]}} \n");
    ASSERT_EQ(v.kind(), Kind::Object);
    const JsonValue::Object& o = v.object();
    // Fatal, because the loop below indexes keys, which has seven elements, by the size of the
    // object.
    ASSERT_EQ(o.size(), 7u);
    const char* keys[] = {"a", "b", "c", "d", "e", "f", "g"};
    for (std::size_t i = 0; i < o.size(); ++i) EXPECT_EQ(o[i].key, keys[i]);  // text order

    EXPECT_TRUE(v.find("a")->isNull());
    ASSERT_EQ(v.find("b")->array().size(), 2u);
    EXPECT_TRUE(v.find("b")->array()[0].boolean());
    EXPECT_TRUE(v.find("b")->array()[1].isBool());
    EXPECT_FALSE(v.find("b")->array()[1].boolean());
    EXPECT_EQ(v.find("c")->numberText(), "-12.5e1");
    EXPECT_EQ(v.find("c")->asDouble(), -125.0);
    EXPECT_EQ(v.find("d")->string(), "x");
    EXPECT_TRUE(v.find("e")->isObject());
    EXPECT_TRUE(v.find("e")->object().empty());
    EXPECT_TRUE(v.find("f")->isArray());
    EXPECT_EQ(v.find("g")->find("h")->array()[0].array()[0].asInt64(), 1);
    EXPECT_EQ(v.find("missing"), nullptr);
}

// Asking a value for the wrong kind is not an error: containers and text come back empty, find
// gives null, boolean gives false, and the number conversions give no value. A caller that must
// tell a real false or "" from a wrong kind has to look at the kind first.
TEST(JsonValueTest, AccessorsOfAnotherKindGiveEmptyValues) {
    const JsonValue v = Parse("[1]");
    EXPECT_EQ(v.string(), "");
    EXPECT_TRUE(v.object().empty());
    EXPECT_EQ(v.find("x"), nullptr);
    EXPECT_FALSE(v.boolean());
    EXPECT_EQ(v.numberText(), "");
    EXPECT_FALSE(v.asDouble().has_value());
    EXPECT_FALSE(v.asInt64().has_value());
    EXPECT_TRUE(Parse("\"s\"").array().empty());
    EXPECT_STREQ(JsonKindName(Kind::Object), "an object");
    EXPECT_STREQ(JsonKindName(Parse("\"s\"").kind()), "a string");
}

// Whether a number counts as an integer depends on its spelling, not its value: 1.0 and 1e3 have
// only a double, since they carry a fraction or an exponent. After that the range decides. 2^63 -
// 1 fits both integer types, 2^63 only the unsigned one, and 2^64 neither. 1e999 is valid JSON but
// too large for a double, so only its text is left.
TEST(JsonValueTest, Numbers) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> i64;
        std::optional<std::uint64_t> u64;
        std::optional<double> dbl;
    };
    const Case cases[] = {
        {"0", 0, 0u, 0.0},
        {"-0", 0, 0u, -0.0},
        {"42", 42, 42u, 42.0},
        {"-7", -7, std::nullopt, -7.0},
        {"33.3333", std::nullopt, std::nullopt, 33.3333},
        {"1e3", std::nullopt, std::nullopt, 1000.0},
        {"1.0", std::nullopt, std::nullopt, 1.0},
        {"2.5E-2", std::nullopt, std::nullopt, 0.025},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max(), 9223372036854775807u,
         9223372036854775807.0},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min(), std::nullopt,
         -9223372036854775808.0},
        {"9223372036854775808", std::nullopt, 9223372036854775808u, 9223372036854775808.0},
        {"18446744073709551615", std::nullopt, std::numeric_limits<std::uint64_t>::max(),
         18446744073709551615.0},
        {"18446744073709551616", std::nullopt, std::nullopt, 18446744073709551616.0},
        {"1e999", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const JsonValue v = Parse(c.text);
        ASSERT_TRUE(v.isNumber()) << c.text;
        EXPECT_EQ(v.numberText(), c.text);
        EXPECT_EQ(v.asInt64(), c.i64) << c.text;
        EXPECT_EQ(v.asUint64(), c.u64) << c.text;
        EXPECT_EQ(v.asDouble(), c.dbl) << c.text;
    }
    // Counts near 2^63 survive exactly, where a double would round them.
    EXPECT_EQ(Parse("[9007199254740993]").array()[0].asInt64(), 9007199254740993);
    // The sign needs its own check, because -0.0 == 0.0 holds and the comparison in the table
    // would pass without it.
    EXPECT_TRUE(std::signbit(*Parse("-0").asDouble()));
}

TEST(JsonValueTest, Strings) {
    struct Case {
        const char* text;
        std::string bytes;
    };
    const Case cases[] = {
        {R"("")", ""},
        {R"("plain")", "plain"},
        {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
        {R"("\u0041\u00e9\u0416")", "A\xC3\xA9\xD0\x96"},
        {R"("\u0000")", std::string(1, '\0')},
        {R"("\u007f")", "\x7F"},
        {"\"\xD0\x96\xD1\x91 \xE2\x82\xAC \xF0\x9F\x98\x80\"",
         "\xD0\x96\xD1\x91 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
        {R"("\uD83D\uDE00")", "\xF0\x9F\x98\x80"},
        // A name in cp1251 ("Мир.txt"), written with one escape per byte that is not UTF-8.
        {R"("\udccc\udce8\udcf0.txt")", "\xCC\xE8\xF0.txt"},
        {R"("\udc80\udcff")", "\x80\xFF"},
        // A pair wins over the raw-byte form: \ud83d\udc80 is one character.
        {R"("\ud83d\udc80")", "\xF0\x9F\x92\x80"},
        {R"("a\udcffb\u0416")",
         "a\xFF"
         "b\xD0\x96"},
    };
    for (const Case& c : cases) {
        const JsonValue v = Parse(c.text);
        EXPECT_TRUE(v.isString()) << c.text;
        EXPECT_EQ(v.string(), c.bytes) << c.text;
    }
    // Member names decode the same way.
    const JsonValue o = Parse(R"({"\udccc\u0416": 1})");
    ASSERT_EQ(o.object().size(), 1u);
    EXPECT_EQ(o.object()[0].key, "\xCC\xD0\x96");
}

TEST(JsonValueTest, ReadsBackEveryByteStringTheWriterEscapes) {
    std::string every;
    // An int counter, since an unsigned char would wrap from 255 to 0 and never reach 256. In this
    // order no byte from 0x80 up is part of a valid UTF-8 sequence: a lead byte is followed by the
    // next higher value, not by a continuation byte.
    for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
    // The NUL case passes its length, because building the string from the literal alone would
    // stop at the zero byte.
    const std::string cases[] = {
        "",
        "plain.txt",
        "Мир \xD0\x96 \xF0\x9F\x98\x80",           // valid UTF-8 passes through
        "\xCC\xE8\xF0.txt",                        // cp1251 bytes
        "\xED\xA0\x80 \xC0\x80 \xF4\x90\x80\x80",  // surrogate, overlong, beyond U+10FFFF
        "\xD0",                                    // a sequence cut short
        "a\"b\\c\n\r\t\x01\x7F",
        std::string("nul\0byte", 8),
        every,
    };
    for (const std::string& bytes : cases) {
        const Result<JsonValue> v = ParseJson(JsonString(bytes));
        ASSERT_TRUE(v.ok()) << JsonString(bytes) << ": " << v.error();
        EXPECT_EQ(v->string(), bytes) << JsonString(bytes);
    }
}

// The mark takes no column in an error: x is the second character after it and is reported at
// column 2.
TEST(JsonValueTest, ByteOrderMarkIsSkipped) {
    EXPECT_EQ(Parse("\xEF\xBB\xBF[1]").array().size(), 1u);
    EXPECT_EQ(ParseJson("\xEF\xBB\xBF[x]").error(),
              "line 1, column 2: unexpected 'x', expected a value");
}

TEST(JsonValueTest, NestingUpToTheLimit) {
    const std::string ok = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
    EXPECT_TRUE(ParseJson(ok).ok());
    const std::string deep =
        std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']');
    // The place is that of the first bracket over the limit: 256 open arrays are allowed, as
    // checked above, and the 257th bracket stands in column 257.
    EXPECT_EQ(ParseJson(deep).error(), "line 1, column 257: nested deeper than 256 levels");
    // Far deeper input fails the same way instead of exhausting the stack.
    EXPECT_FALSE(ParseJson(std::string(1'000'000, '[')).ok());
    // Only failure is asked for: the second '{' already stands where a member's name must, so the
    // reason need not be the depth.
    EXPECT_FALSE(ParseJson(std::string(1'000'000, '{')).ok());
}

TEST(JsonValueTest, ErrorsNameWhatAndWhere) {
    struct Case {
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"", "line 1, column 1: no JSON value in the text"},
        {" \n ", "line 2, column 2: no JSON value in the text"},
        {"[1,]", "line 1, column 4: unexpected ']', expected a value"},
        {"[1 2]", "line 1, column 4: unexpected '2', expected ',' or ']'"},
        {"[1", "line 1, column 3: unexpected end of text, expected ',' or ']'"},
        {"{\"a\" 1}", "line 1, column 6: unexpected '1', expected ':'"},
        {"{\"a\": 1,}", "line 1, column 9: unexpected '}', expected a string as the member's name"},
        {"{a: 1}", "line 1, column 2: unexpected 'a', expected a string as the member's name"},
        {"{\"a\": 1 \"b\": 2}", "line 1, column 9: unexpected '\"', expected ',' or '}'"},
        {"{\"a\": 1", "line 1, column 8: unexpected end of text, expected ',' or '}'"},
        {"{\"a\": 1,\n \"a\": 2}", "line 2, column 2: duplicate member name"},
        {"[1] [2]", "line 1, column 5: text after the JSON value"},
        {"1 // note", "line 1, column 3: text after the JSON value"},
        {"tru", "line 1, column 1: invalid literal (expected null, true or false)"},
        {"nul", "line 1, column 1: invalid literal (expected null, true or false)"},
        {"True", "line 1, column 1: unexpected 'T', expected a value"},
        {"'a'", "line 1, column 1: unexpected ''', expected a value"},
        {"[NaN]", "line 1, column 2: unexpected 'N', expected a value"},
        {"01", "line 1, column 1: number with a leading zero"},
        {"-", "line 1, column 1: invalid number"},
        {"[-x]", "line 1, column 2: invalid number"},
        {"1.", "line 1, column 1: invalid number"},
        {".5", "line 1, column 1: unexpected '.', expected a value"},
        {"+1", "line 1, column 1: unexpected '+', expected a value"},
        {"1e", "line 1, column 1: invalid number"},
        {"1e+", "line 1, column 1: invalid number"},
        {"\"abc", "line 1, column 1: string not closed"},
        {"[\"ab\\", "line 1, column 2: string not closed"},
        {"\"a\tb\"", "line 1, column 3: control character in a string (write it as an escape)"},
        {"\"a\nb\"", "line 1, column 3: control character in a string (write it as an escape)"},
        {R"("\x41")", "line 1, column 2: invalid escape in a string"},
        {R"("\u12")", "line 1, column 2: invalid \\u escape"},
        {R"("\u12g4")", "line 1, column 2: invalid \\u escape"},
        {R"("ab\ud83d")", "line 1, column 4: lone surrogate in a \\u escape"},
        {R"("\ud83dx")", "line 1, column 2: lone surrogate in a \\u escape"},
        {R"("\ud83d\u0041")", "line 1, column 2: lone surrogate in a \\u escape"},
        {R"("\ude00")", "line 1, column 2: lone surrogate in a \\u escape"},
        {R"("\udc41")", "line 1, column 2: lone surrogate in a \\u escape"},
        {R"("\ud83d\u12")", "line 1, column 8: invalid \\u escape"},
        {"\"\xCC\xE8\"", "line 1, column 2: invalid UTF-8 in a string"},
        {"\"\xC0\x80\"", "line 1, column 2: invalid UTF-8 in a string"},
        {"\"\xED\xA0\x80\"", "line 1, column 2: invalid UTF-8 in a string"},
        // Cut by the end of the text: invalid here, unlike in detection's sample.
        {"\"\xE2\x80", "line 1, column 2: invalid UTF-8 in a string"},
        {"\"\xD0\x96", "line 1, column 1: string not closed"},
        {"\xFF", "line 1, column 1: unexpected byte 0xff, expected a value"},
        {"[\"\xD0\x96\xD0\x96\", \xD0\x96]",
         "line 1, column 8: unexpected '\xD0\x96', expected a value"},
        {std::string("[1,\0]", 5), "line 1, column 4: unexpected byte 0x00, expected a value"},
        // A character that steers the terminal or the text's direction shows as an escape.
        {"\xC2\x9B"
         "31m",
         "line 1, column 1: unexpected $'\\302\\233', expected a value"},
        {"\xE2\x80\xAE", "line 1, column 1: unexpected $'\\342\\200\\256', expected a value"},
    };
    for (const Case& c : cases) {
        const Result<JsonValue> r = ParseJson(c.text);
        EXPECT_FALSE(r.ok()) << c.text;
        EXPECT_EQ(r.error(), c.error) << c.text;
    }
}

// The large counts are above 2^32 = 4294967296, so they would not survive a 32-bit integer. The
// first file's name holds the escape for a raw byte, and the text ends with a newline, which has
// to be accepted as white space.
TEST(JsonValueTest, ReadsAResultAsTheCommandLineWritesIt) {
    const JsonValue v = Parse(R"({
  "path": "corpus",
  "run": "folder",
  "total_chars": 6000000000,
  "totals": {"rus": 5999999999, "eng": 1, "sign": 0},
  "files_counted": 1,
  "files_not_counted": 1,
  "files": [
    {"name": "\udccc.txt", "path": "corpus/\udccc.txt", "status": "counted", "code_page": "win", "bytes": 12},
    {"name": "b", "path": "corpus/b", "status": "failed", "reason": "Permission denied"}
  ],
  "characters": [
    {"class": "rus", "label": "А", "count": 5999999999, "share": 99.9999, "best_share": 100, "best_file": "\udccc.txt"}
  ]
}
)");
    EXPECT_EQ(v.find("total_chars")->asInt64(), 6000000000);
    EXPECT_EQ(v.find("files")->array()[0].find("name")->string(), "\xCC.txt");
    const JsonValue& ch = v.find("characters")->array()[0];
    EXPECT_EQ(ch.find("label")->string(), "\xD0\x90");
    EXPECT_EQ(ch.find("count")->asInt64(), 5999999999);
    EXPECT_EQ(ch.find("share")->numberText(), "99.9999");
}

}  // namespace
}  // namespace tallix
