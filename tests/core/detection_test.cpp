/*
 * Checks how a sample is judged to be Dos or Win text by comparing hits for the two pages. Each
 * sample passes through IsDos, which asks both the reference, working on the bytes, and the
 * judgement that works on byte counts. The tests then check the verdict for ties, range edges and
 * the limit on the sample's length.
 */
#include "core/detection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/reference/dos_sample.h"
#include "tests/support/file_bytes.h"

namespace tallix {
namespace {

using testing::Bytes;

// Judges a sample from its byte counts, as the scanner does, and checks it against the plain
// judgement of its bytes.
bool IsDos(const std::string& sample) {
    const auto b = Bytes(sample);
    // The reference gets the whole sample and has to stop at the limit itself, while the counting
    // below is cut to kDetectionSample bytes. A disagreement is reported, and the reference's
    // verdict is returned.
    const bool fromBytes = reference::IsDosSample(b.data(), b.size());
    ByteCounts counts{};
    CountBytesReference(b.data(), std::min(b.size(), kDetectionSample), counts);
    EXPECT_EQ(IsDosCounts(counts), fromBytes) << "the two judgements differ";
    return fromBytes;
}

std::string Repeat(int byte, std::size_t n) { return std::string(n, static_cast<char>(byte)); }

std::string Range(int from, int to) {
    std::string s;
    // The counter is an int because a byte-sized one could not pass 255, and Range(242, 255) would
    // not end.
    for (int b = from; b <= to; ++b) s += static_cast<char>(b);
    return s;
}

TEST(DosJudgement, Cases) {
    struct Case {
        const char* what;
        std::string sample;
        bool dos;
    };
    // A tie goes to Dos, so one hit each is Dos and one against two is Win.
    const Case cases[] = {
        {"empty: both counters 0", "", true},
        {"ASCII only", "Hello, world!\r\n\t1234", true},
        {"equal counters", "\x80\xC0", true},
        {"one Win hit more", "\x80\xC0\xC1", false},
        {"one 184 alone", "\xB8", false},
        {"one 168 alone (Dos set)", "\xA8", true},
        {"neither side: 200, 201, 205, 224..241", std::string("\xC8\xC9\xCD") + Range(224, 241),
         true},
        {"every Win hit once, no Dos hit",
         Range(192, 199) + Range(202, 204) + Range(206, 223) + Range(242, 255) + "\xB8", false},
        {"Dos range edges", "\x80\xAF", true},
        {"neither: 176..183 and 185..191", Range(176, 183) + Range(185, 191), true},
        {"a cp1251 Russian sentence", "\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0!", false},
        {"a cp866 Russian sentence", "\x8f\xe0\xa8\xa2\xa5\xe2, \xac\xa8\xe0!", true},
    };
    for (const Case& c : cases) EXPECT_EQ(IsDos(c.sample), c.dos) << c.what;
}

TEST(DosJudgement, OnlyTheFirst10000BytesCount) {
    // 10000 Dos-neutral bytes then many Win hits: still Dos; one Win hit inside the sample wins.
    EXPECT_TRUE(IsDos(Repeat(' ', 10000) + Repeat(0xC0, 50000)));
    EXPECT_FALSE(IsDos(Repeat(' ', 9999) + Repeat(0xC0, 50000)));
    // The first 10000 bytes hold 5000 hits for each side, a tie, and the 100 Win hits after them
    // are ignored. The next case moves one byte across, 4999 against 5001, and Win is ahead.
    EXPECT_TRUE(IsDos(Repeat(0x80, 5000) + Repeat(0xC0, 5000) + Repeat(0xC0, 100)));
    EXPECT_FALSE(IsDos(Repeat(0x80, 4999) + Repeat(0xC0, 5001)));
}

}  // namespace
}  // namespace tallix
