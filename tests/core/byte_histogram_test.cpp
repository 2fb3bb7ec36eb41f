#include "core/byte_histogram.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace tallix {
namespace {

std::vector<std::uint8_t> RandomBytes(std::size_t n, unsigned seed, int distinct = 256) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> v(n);
    for (auto& b : v) b = static_cast<std::uint8_t>(rng() % static_cast<unsigned>(distinct));
    return v;
}

ByteCounts Reference(const std::uint8_t* data, std::size_t size) {
    ByteCounts c{};
    CountBytesReference(data, size, c);
    return c;
}

// Lengths around every 16-byte step up to 100 and around the 10000-byte block.
std::vector<std::size_t> Lengths() {
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 100; ++n) lengths.push_back(n);
    for (std::size_t n : {9983, 9984, 9985, 9999, 10000, 10001, 10015, 10016, 10017, 20000, 65537,
                          100003, 1'000'003}) {
        lengths.push_back(n);
    }
    return lengths;
}

TEST(ByteHistogramTest, MatchesTheReferenceOnRandomInputOfManyLengths) {
    for (std::size_t n : Lengths()) {
        for (int distinct : {256, 3}) {
            const auto data = RandomBytes(n, static_cast<unsigned>(n) * 31u + 1, distinct);
            ByteHistogram h;
            h.Add(data.data(), data.size());
            EXPECT_EQ(h.Totals(), Reference(data.data(), data.size()))
                << "length " << n << ", " << distinct << " distinct values";
            EXPECT_EQ(h.Added(), n);
        }
    }
}

TEST(ByteHistogramTest, UnalignedStartsAndPiecewiseAddsAgree) {
    const auto data = RandomBytes(50000, 99);
    std::mt19937 rng(5);
    for (int trial = 0; trial < 20; ++trial) {
        const std::size_t start = rng() % 17;
        ByteHistogram h;
        std::size_t at = start;
        while (at < data.size()) {
            const std::size_t piece = std::min<std::size_t>(rng() % 12000, data.size() - at);
            h.Add(data.data() + at, piece);
            at += piece;
        }
        EXPECT_EQ(h.Totals(), Reference(data.data() + start, data.size() - start))
            << "trial " << trial;
    }
}

TEST(ByteHistogramTest, FoldAndPairPathsStayExact) {
    // Small limits reach the fold and the pair counting after a few bytes; a chunk that
    // straddles a fold boundary must be split exactly there.
    const auto all = RandomBytes(40000, 3);
    struct Case {
        std::uint64_t foldAfter, pairsAfter;
    };
    for (const Case c : {Case{1, 0}, Case{2, 0}, Case{17, 5}, Case{1000, 0}, Case{4096, 10000},
                         Case{1u << 31, 0}, Case{1u << 31, 1u << 31}, Case{100, 1u << 31}}) {
        // Every fold of the pair table costs 65536 steps: keep the number of folds small.
        const std::size_t size = std::min<std::uint64_t>(all.size(), c.foldAfter * 100 + 1000);
        const std::vector<std::uint8_t> data(all.begin(), all.begin() + static_cast<long>(size));
        ByteHistogram h({c.foldAfter, c.pairsAfter});
        ByteCounts expected{};
        for (std::size_t at = 0, piece = 1; at < data.size(); at += piece, piece = piece * 3 + 1) {
            piece = std::min(piece, data.size() - at);
            h.Add(data.data() + at, piece);
            CountBytesReference(data.data() + at, piece, expected);
            ASSERT_EQ(h.Totals(), expected) << "fold after " << c.foldAfter << ", pairs after "
                                            << c.pairsAfter << ", at " << at;
        }
    }
}

TEST(ByteHistogramTest, ClearForgetsBothModes) {
    const auto data = RandomBytes(30000, 8);
    ByteHistogram h({1000, 100});
    h.Add(data.data(), data.size());
    h.Clear();
    EXPECT_EQ(h.Totals(), ByteCounts{});
    EXPECT_EQ(h.Added(), 0u);
    h.Add(data.data(), 777);
    EXPECT_EQ(h.Totals(), Reference(data.data(), 777));
}

TEST(ByteHistogramTest, OneValueManyTimes) {
    // The worst case for one counter: every byte the same, in both modes.
    const std::vector<std::uint8_t> data(3'000'000, 0xE0);
    ByteHistogram h;
    h.Add(data.data(), data.size());
    h.Add(data.data(), 1);
    EXPECT_EQ(h.Totals()[0xE0], 3'000'001u);
}

TEST(ByteHistogramTest, CopiesCountOnTheirOwn) {
    const auto data = RandomBytes(20000, 4);
    ByteHistogram a({1u << 31, 1000});
    a.Add(data.data(), 15000);
    ByteHistogram b = a;
    b.Add(data.data() + 15000, 5000);
    EXPECT_EQ(a.Totals(), Reference(data.data(), 15000));
    EXPECT_EQ(b.Totals(), Reference(data.data(), 20000));
}

}  // namespace
}  // namespace tallix
