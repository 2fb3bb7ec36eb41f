#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/result.h"
#include "core/utf8.h"

namespace tallix {
namespace {

TEST(Utf8Decoder, SequenceLengthsAtTheEdgesOfValidity) {
    struct Case {
        std::string bytes;
        int length;
    };
    const std::vector<Case> cases = {
        {"A", 1},
        {"\xD0\x81", 2},          // Ё
        {"\xC1\xBF", 0},          // overlong two-byte form
        {"\xE0\x9F\xBF", 0},      // overlong three-byte form
        {"\xE0\xA0\x80", 3},      // U+0800
        {"\xED\x9F\xBF", 3},      // U+D7FF
        {"\xED\xA0\x80", 0},      // a surrogate
        {"\xF0\x8F\xBF\xBF", 0},  // overlong four-byte form
        {"\xF4\x8F\xBF\xBF", 4},  // U+10FFFF
        {"\xF4\x90\x80\x80", 0},  // above U+10FFFF
        {"\xF5\x80\x80\x80", 0},
        {"\x80", 0},   // a lone continuation byte
        {"\xD0", -1},  // cut by the end
        {"\xE2\x82", -1},
        {"\xE2\x41", 0},  // broken before the end: invalid, not cut
        {"\xE0\x80", 0},  // the second byte is already out of range
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8SequenceLength(reinterpret_cast<const std::uint8_t*>(c.bytes.data()),
                                     c.bytes.size()),
                  c.length)
            << testing::PrintToString(c.bytes);
    }
}

TEST(Utf8Decoder, DecodesCharactersAndReturnsInvalidBytesOneByOne) {
    const std::string text = "aЁ€😀\xD0";
    std::vector<char32_t> points;
    std::vector<bool> valid;
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Char ch = DecodeUtf8(text, i);
        points.push_back(ch.codePoint);
        valid.push_back(ch.valid);
        i += ch.length;
    }
    EXPECT_EQ(points, (std::vector<char32_t>{U'a', U'Ё', U'€', U'😀', 0xD0}));
    EXPECT_EQ(valid, (std::vector<bool>{true, true, true, true, false}));

    std::string back;
    for (std::size_t k = 0; k + 1 < points.size(); ++k) AppendUtf8(back, points[k]);
    EXPECT_EQ(back, "aЁ€😀");
}

TEST(ResultTest, AnOkStatusIsRefusedAsAValue) {
    const Result<int> refused(Status::Ok());
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), Result<int>::kNoValue);
    const Result<int> failed(Status::Error("Permission denied"));
    EXPECT_EQ(failed.error(), "Permission denied");
    EXPECT_EQ(Result<int>(7).value(), 7);
}

}  // namespace
}  // namespace tallix
