// The characters of the single-byte pages' bytes, against the C library's iconv.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <optional>

#include "core/code_page.h"
#include "core/utf8.h"

namespace tallix {
namespace {

// The character iconv(3) gives for one byte of `charset`, nothing where it converts none.
std::optional<char32_t> IconvChar(const char* charset, std::uint8_t byte) {
    const iconv_t cd = iconv_open("UTF-32LE", charset);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* inAt = in;
    char* outAt = out;
    std::size_t inLeft = 1, outLeft = sizeof out;
    const std::size_t done = iconv(cd, &inAt, &inLeft, &outAt, &outLeft);
    iconv_close(cd);
    if (done == static_cast<std::size_t>(-1) || outLeft != 4) return std::nullopt;
    std::uint32_t c = 0;
    std::memcpy(&c, out, 4);
    return static_cast<char32_t>(c);
}

TEST(DecodeTables, EveryByteOfEverySingleBytePageAsIconvReadsIt) {
    struct Page {
        CodePage page;
        const char* charset;
    };
    for (const Page p : {Page{CodePage::Win, "CP1251"}, Page{CodePage::Dos, "CP866"},
                         Page{CodePage::Koi8r, "KOI8-R"}}) {
        const HighDecode* decode = InfoOf(p.page).decode;
        ASSERT_NE(decode, nullptr) << p.charset;
        for (int b = 0; b < 256; ++b) {
            const auto byte = static_cast<std::uint8_t>(b);
            const std::optional<char32_t> expected = IconvChar(p.charset, byte);
            if (p.page == CodePage::Win && b == 0x98) {
                // Assigned no character: it stands for the control character U+0098.
                EXPECT_FALSE(expected.has_value());
                EXPECT_EQ(DecodeByte(*decode, byte), U'\u0098');
                continue;
            }
            ASSERT_TRUE(expected.has_value()) << p.charset << " byte " << b;
            EXPECT_EQ(DecodeByte(*decode, byte), *expected) << p.charset << " byte " << b;
        }
    }
    EXPECT_EQ(InfoOf(CodePage::Utf8).decode, nullptr);
}

}  // namespace
}  // namespace tallix
