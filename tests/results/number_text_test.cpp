/*
 * Pins down how counts, percentages and times turn into text, with the decimal separator passed in
 * as a format. Shares keep at most four decimals and drop trailing zeros, while elapsed time keeps
 * two.
 */
#include "results/number_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tallix {
namespace {

const NumberFormat kPoint{"."};
const NumberFormat kComma{","};

TEST(NumberTextTest, CountText) {
    EXPECT_EQ(CountText(0), "0");
    EXPECT_EQ(CountText(7), "7");
    EXPECT_EQ(CountText(1234567), "1234567");
    EXPECT_EQ(CountText(5'000'000'000), "5000000000");
}

TEST(NumberTextTest, ShareText) {
    struct Case {
        Count count, total;
        const char* point;
        const char* comma;
    };
    // A share is 100 * count / total: 1 of 20000 is 0.005, and 1 of 3000000 is about 0.00003,
    // which rounds to 0. A total of 0 gives 0 as well. 3 of 80000 is exactly 0.00375 and reads
    // 0.0037, yet 79997 of 80000 is 99.99625 and reads 99.9963, so exact decimal rounding in one
    // fixed direction would change these texts. The last row has counts past 32 bits.
    const Case cases[] = {
        {1, 3, "33.3333", "33,3333"},
        {2, 3, "66.6667", "66,6667"},
        {1, 8, "12.5", "12,5"},
        {3, 3, "100", "100"},
        {0, 3, "0", "0"},
        {0, 0, "0", "0"},
        {1, 3000000, "0", "0"},
        {1, 20000, "0.005", "0,005"},
        {1, 1000000, "0.0001", "0,0001"},
        // Decimal ties of the fraction: the double computed from them lies below or above.
        {3, 80000, "0.0037", "0,0037"},
        {79997, 80000, "99.9963", "99,9963"},
        {1, 2000000, "0.0001", "0,0001"},
        {1999999, 2000000, "99.9999", "99,9999"},
        {3, 2000000, "0.0001", "0,0001"},
        {1, 4, "25", "25"},
        {10, 20, "50", "50"},
        {1, 6, "16.6667", "16,6667"},
        {3'000'000'000, 4'000'000'000, "75", "75"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShareText(c.count, c.total, kPoint), c.point) << c.count << "/" << c.total;
        EXPECT_EQ(ShareText(c.count, c.total, kComma), c.comma) << c.count << "/" << c.total;
    }
}

TEST(NumberTextTest, BestShareText) {
    struct Case {
        float share;
        const char* text;
    };
    // Most of these shares have no exact float, 12.3457 for one, so rounding to four decimals has
    // to bring back the short text.
    const Case cases[] = {
        {0.0f, "0"},           {12.3457f, "12.3457"}, {12.5f, "12.5"},     {100.0f, "100"},
        {33.3333f, "33.3333"}, {14.2857f, "14.2857"}, {0.0001f, "0.0001"}, {0.7444f, "0.7444"},
        {1.0f, "1"},           {99.9999f, "99.9999"},
    };
    for (const Case& c : cases) EXPECT_EQ(BestShareText(c.share, kPoint), c.text) << c.share;
    EXPECT_EQ(BestShareText(12.3457f, kComma), "12,3457");
}

TEST(NumberTextTest, CaptionTexts) {
    EXPECT_EQ(TotalCharsText(0), " 0");
    EXPECT_EQ(TotalCharsText(123), " 123");
    EXPECT_EQ(ElapsedText(0.0, kPoint), "0.00");
    EXPECT_EQ(ElapsedText(1.234, kComma), "1,23");
    EXPECT_EQ(ElapsedText(2.999, kPoint), "3.00");
    // A negative time is shown as zero.
    EXPECT_EQ(ElapsedText(-1.0, kPoint), "0.00");
}

}  // namespace
}  // namespace tallix
