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

TEST(ByteHistogramTest, RunsOfOneByteAcrossStepsBlocksAndModes) {
    // Runs of one byte, some just 15 or 16 long, placed at every offset of a 16-byte step and
    // across the 10000-byte block, the 160000-byte read and the switch to pairs, on seeded random
    // input, added whole and in uneven pieces, with the limits of real runs and small ones.
    struct Run {
        std::size_t at, length;
        std::uint8_t value;
    };
    std::vector<Run> runs;
    for (std::size_t offset = 0; offset < 16; ++offset) {
        runs.push_back({1000 + offset * 40, 15 + offset % 3, static_cast<std::uint8_t>(offset)});
    }
    for (std::size_t edge : {10000u, 20000u, 160000u, 200000u, 1u << 19}) {
        for (std::size_t before : {0u, 1u, 7u, 16u, 17u}) {
            runs.push_back(
                {edge - before - 1, 33 + before, static_cast<std::uint8_t>(edge + before)});
        }
    }
    runs.push_back({300000, 100000, 0});  // a long hole
    runs.push_back({600000, 4096, 0xFF});
    auto data = RandomBytes(700'000, 21);
    for (const Run& r : runs)
        std::fill_n(data.begin() + static_cast<long>(r.at), r.length, r.value);

    for (const ByteHistogram::Limits limits :
         {ByteHistogram::Limits{}, ByteHistogram::Limits{100'003, 1},
          ByteHistogram::Limits{64, 1u << 31}}) {
        for (std::size_t start : {0u, 1u, 9u}) {
            SCOPED_TRACE("fold after " + std::to_string(limits.foldAfter) + ", pairs after " +
                         std::to_string(limits.pairsAfter) + ", from " + std::to_string(start));
            ByteHistogram whole(limits);
            whole.Add(data.data() + start, data.size() - start);
            EXPECT_EQ(whole.Totals(), Reference(data.data() + start, data.size() - start));
            ByteHistogram pieces(limits);
            for (std::size_t at = start, piece = 1; at < data.size(); at += piece) {
                piece = std::min<std::size_t>(piece * 2 + 5, data.size() - at);
                if (piece > 70'000) piece = 9'999;
                pieces.Add(data.data() + at, piece);
            }
            EXPECT_EQ(pieces.Totals(), whole.Totals());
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
