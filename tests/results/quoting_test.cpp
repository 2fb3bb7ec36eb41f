/*
 * Checks three ways of quoting text so that control bytes and malformed characters do not come out
 * raw. Names are quoted when they hold something special, values every time, and free text only
 * when it holds a hidden byte. Quoted output joins plain pieces in '...' with escaped pieces in
 * $'...', as a shell reads them.
 */
#include "results/quoting.h"

#include <gtest/gtest.h>

#include <string>

namespace tallix {
namespace {

TEST(Quoting, NamesShowEveryHiddenOrForeignByteAsAnEscape) {
    struct Case {
        std::string name, shown;
    };
    // Neighbouring hidden bytes share one $'...' piece, in octal unless a short form such as \n
    // exists: 0xcf 0xf0 0xe8 becomes \317\360\350. Valid Cyrillic needs no quotes. Some literals
    // are split in two because a hex escape would otherwise swallow the hex digits after it, such
    // as the 31 after \x9b.
    const Case cases[] = {
        {"a.txt", "a.txt"},
        {"/srv/тексты/Ёлка-1,2.txt", "/srv/тексты/Ёлка-1,2.txt"},
        {"", "''"},
        {"my notes.txt", "'my notes.txt'"},
        {"it's", "'it'\\''s'"},
        {"a\nb", "'a'$'\\n''b'"},
        {"x\ntallix-cli: everything fine", "'x'$'\\n''tallix-cli: everything fine'"},
        {"\x1b[2J\x1b[31mred", "$'\\033''[2J'$'\\033''[31mred'"},
        {"tab\there\r", "'tab'$'\\t''here'$'\\r'"},
        {"\x7f", "$'\\177'"},
        {"cp1251 \xcf\xf0\xe8", "'cp1251 '$'\\317\\360\\350'"},
        {"\xc3\x28", "$'\\303''('"},             // a lead byte without its follower
        {"\xed\xa0\x80", "$'\\355\\240\\200'"},  // a surrogate is no character
        {"\xc2\x9b"
         "31m",
         "$'\\302\\233''31m'"},  // the one-byte CSI of C1
        {"txt.\xe2\x80\xae"
         "exe",
         "'txt.'$'\\342\\200\\256''exe'"},  // right-to-left override
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuoteName(c.name), c.shown) << c.name;
    }
}

TEST(Quoting, NoByteLeavesTheQuotesRaw) {
    for (int b = 0; b < 256; ++b) {
        // With an x after it, no byte from 0x80 up can form a valid UTF-8 character, so each of
        // them has to be escaped.
        const std::string shown = QuoteName(std::string(1, static_cast<char>(b)) + "x");
        for (char ch : shown) {
            const auto u = static_cast<unsigned char>(ch);
            EXPECT_TRUE(u >= 0x20 && u < 0x7f) << "byte " << b << " shows as " << shown;
        }
    }
}

TEST(Quoting, ValuesAreAlwaysQuoted) {
    EXPECT_EQ(QuoteValue("xml"), "'xml'");
    EXPECT_EQ(QuoteValue(""), "''");
    EXPECT_EQ(QuoteValue("x\x1b"), "'x'$'\\033'");
}

// A reason read from a file stays readable as a sentence unless something in it is hidden.
TEST(Quoting, TextsFromOutsideAreQuotedOnlyWhenSomethingInThemIsHidden) {
    EXPECT_EQ(QuoteText("not a regular file (a named pipe)"), "not a regular file (a named pipe)");
    // Quotes and spaces alone do not cause quoting here, unlike in a name.
    EXPECT_EQ(QuoteText("Нет доступа: 'x'"), "Нет доступа: 'x'");
    EXPECT_EQ(QuoteText(""), "");
    EXPECT_EQ(QuoteText("gone\x1b]0;owned\x07"), "'gone'$'\\033'']0;owned'$'\\007'");
    EXPECT_EQ(QuoteText("ok \xff"), "'ok '$'\\377'");
}

}  // namespace
}  // namespace tallix
