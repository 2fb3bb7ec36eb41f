/*
 * Checks how one file's counts become percentages and how those percentages set a record share and
 * file name for each slot. The share functions are tested first as plain arithmetic. The fixture
 * tests then pass several files through one StatsState, so a later file meets the records left by
 * the earlier ones. A slow, plain model runs beside RaiseRecords on the same random files, and
 * both states must agree after each file. The last test covers TakeFileCounts, which joins file
 * counts, running totals and records. File counts and curFileName have to be set before records
 * are raised.
 */
#include "core/records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/code_tables.h"

namespace tallix {
namespace {

constexpr CharClass R = CharClass::Rus, E = CharClass::Eng, S = CharClass::Sign;

TEST(ShareUnitsTest, RoundsTheDoubleToFourPlacesHalfToEven) {
    struct Case {
        Count count, total;
        // In ten-thousandths of a percent: 1 of 8 is 12.5 %, so 125000, and a full share is
        // 1000000.
        std::int64_t units;
    };
    const Case cases[] = {
        {1, 3, 333333},
        {2, 3, 666667},
        {1, 7, 142857},
        {1, 8, 125000},
        {3, 3, 1000000},
        {0, 5, 0},
        {1, 3000000, 0},
        // Decimal ties of the fraction: the double lies on one side of them, and decides.
        {3, 80000, 37},
        {79997, 80000, 999963},
        {1, 2000000, 1},
        {1999999, 2000000, 999999},
        {3, 2000000, 1},
        {5, 2000000, 3},
        {7, 2000000, 3},
        // Doubles exactly halfway between two units (0.03125, 0.09375) go to the even one.
        {1, 3200, 312},
        {3, 3200, 938},
        {1, 1999999, 1},
        {1234562, 10000000, 123456},
        {1234561, 10000000, 123456},
        {1234565, 10000000, 123456},
        {1234575, 10000000, 123458},
        {3'000'000'000, 4'000'000'000, 750000},
        {30'000'000, 40'000'000, 750000},
        {4'611'686'018'427'387'904, 9'223'372'036'854'775'807, 500000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShareUnits(c.count, c.total), c.units) << c.count << " of " << c.total;
    }
}

// Equality is exact here, which holds when the count is multiplied by 100 first and divided once;
// 1.0 / 3.0 * 100 could round differently.
TEST(ShareValueTest, IsTheDoubleQuotient) {
    EXPECT_EQ(ShareValue(1, 3), 100.0 / 3.0);
    EXPECT_EQ(ShareValue(1234561, 10000000), 12.34561);
    EXPECT_EQ(ShareValue(3'000'000'000, 4'000'000'000), 75.0);
    // Around the largest count whose product with 100 fits 64 bits: the product is rounded once,
    // whichever width it is made in.
    const Count most = std::numeric_limits<Count>::max();
    // Five counts: the product of the first three with 100 still fits 64 bits, that of the last
    // two would overflow a 64-bit Count.
    for (Count n = most / 100 - 2; n <= most / 100 + 2; ++n) {
        // 128 bits hold the product exactly, so the cast to double is its one rounding.
        // __extension__ keeps pedantic builds from warning about the non-standard type.
        __extension__ const auto exact = static_cast<__int128>(n) * 100;
        EXPECT_EQ(ShareValue(n, most), static_cast<double>(exact) / static_cast<double>(most)) << n;
    }
}

class RaiseRecordsTest : public ::testing::Test {
  protected:
    // Sets the per-file counts from (slot, count) pairs, all others 0, and runs RaiseRecords.
    void File(const std::string& name, std::initializer_list<std::pair<SlotRef, Count>> counts) {
        // Slots the caller doesn't name must be 0, or counts of the previous file would enter this
        // file's total. Records are not reset, so successive calls within a test compete with each
        // other.
        st.ClearFileCounts();
        for (const auto& [ref, n] : counts) st.FileCount(ref.cls, ref.slot) = n;
        // Has to precede RaiseRecords, which stores this name for each slot whose record the file
        // takes.
        st.curFileName = name;
        RaiseRecords(st);
    }
    StatsState st;
};

// The total is 2 + 1 + 1 + 3 + 1 = 8. Eighths of 100 are exact in binary, so the shares and their
// sum can be compared with plain equality.
TEST_F(RaiseRecordsTest, TotalAndSharesOfOneFile) {
    File("a.txt", {{{R, 1}, 2}, {{R, 33}, 1}, {{E, 26}, 1}, {{S, 1}, 3}, {{S, 43}, 1}});
    EXPECT_EQ(st.fileTotal, 8);
    EXPECT_EQ(st.RecordShare(R, 1), 25.0f);
    EXPECT_EQ(st.RecordShare(R, 33), 12.5f);
    EXPECT_EQ(st.RecordShare(E, 26), 12.5f);
    EXPECT_EQ(st.RecordShare(S, 1), 37.5f);
    EXPECT_EQ(st.RecordShare(S, 43), 12.5f);
    double sum = 0;
    for (CharClass c : kAllClasses) {
        for (int s = 1; s <= SlotCount(c); ++s) {
            sum += st.RecordShare(c, s);
            // A slot without a share must not pick up the file's name.
            EXPECT_EQ(st.RecordFile(c, s), st.RecordShare(c, s) > 0 ? "a.txt" : "") << s;
        }
    }
    EXPECT_EQ(sum, 100.0);
}

// The files use separate slots, so each share meets an untouched record of 0 and is stored
// whatever its size.
TEST_F(RaiseRecordsTest, StoredSharesAreRoundedToFourPlaces) {
    File("thirds", {{{R, 1}, 1}, {{R, 2}, 2}});
    EXPECT_EQ(st.RecordShare(R, 1), 33.3333f);
    EXPECT_EQ(st.RecordShare(R, 2), 66.6667f);
    File("sevenths", {{{E, 1}, 1}, {{E, 2}, 6}});
    EXPECT_EQ(st.RecordShare(E, 1), 14.2857f);
    EXPECT_EQ(st.RecordShare(E, 2), 85.7143f);
    // Rounded from the double share: 0.00375 and 99.99625 as doubles lie below and above.
    File("ties", {{{S, 1}, 3}, {{S, 2}, 79997}});
    EXPECT_EQ(st.RecordShare(S, 1), 0.0037f);
    EXPECT_EQ(st.RecordShare(S, 2), 99.9963f);
    // 1 of 2000000 is 0.00005 %, a tie in decimal that its double resolves upwards to 0.0001;
    // 99.99995 resolves downwards to 99.9999.
    File("millions", {{{S, 3}, 1}, {{S, 4}, 1999999}});
    EXPECT_EQ(st.RecordShare(S, 3), 0.0001f);
    EXPECT_EQ(st.RecordShare(S, 4), 99.9999f);
}

TEST_F(RaiseRecordsTest, EqualShareKeepsTheEarlierFileAndAHigherOneTakesTheRecord) {
    File("first", {{{E, 1}, 1}, {{E, 2}, 7}});    // a 12.5, b 87.5
    File("second", {{{E, 1}, 2}, {{E, 2}, 14}});  // the same shares
    EXPECT_EQ(st.RecordFile(E, 1), "first");
    EXPECT_EQ(st.RecordFile(E, 2), "first");
    // One file can split the records: 25 beats 12.5 for slot 1, while 75 stays below 87.5 for slot
    // 2.
    File("third", {{{E, 1}, 1}, {{E, 2}, 3}});  // a 25, b 75
    EXPECT_EQ(st.RecordShare(E, 1), 25.0f);
    EXPECT_EQ(st.RecordFile(E, 1), "third");
    EXPECT_EQ(st.RecordShare(E, 2), 87.5f);
    EXPECT_EQ(st.RecordFile(E, 2), "first");
    File("only a", {{{E, 1}, 9}});
    EXPECT_EQ(st.RecordShare(E, 1), 100.0f);
    EXPECT_EQ(st.RecordFile(E, 1), "only a");
    File("only a again", {{{E, 1}, 4}});
    EXPECT_EQ(st.RecordFile(E, 1), "only a") << "100 does not beat 100";
}

// The new share is compared unrounded with a record that was rounded when stored. A record rounded
// down can therefore fall to a slightly smaller share, as the second file shows.
TEST_F(RaiseRecordsTest, ComparedInSinglePrecisionNotAfterRounding) {
    // 12.34562 is stored as 12.3456; a later 12.34561 is, in single precision, above that.
    File("first", {{{R, 1}, 1234562}, {{E, 1}, 10000000 - 1234562}});
    EXPECT_EQ(st.RecordShare(R, 1), 12.3456f);
    File("second", {{{R, 1}, 1234561}, {{E, 1}, 10000000 - 1234561}});
    EXPECT_EQ(st.RecordShare(R, 1), 12.3456f);
    EXPECT_EQ(st.RecordFile(R, 1), "second");
    File("third", {{{R, 1}, 1234560}, {{E, 1}, 10000000 - 1234560}});
    EXPECT_EQ(st.RecordFile(R, 1), "second") << "12.3456 does not beat 12.3456";
}

TEST_F(RaiseRecordsTest, NothingCountedChangesNoRecord) {
    File("a", {{{S, 5}, 3}});
    File("empty", {});
    // The file total is still reset to 0, although the records keep the values of the file before.
    EXPECT_EQ(st.fileTotal, 0);
    EXPECT_EQ(st.RecordShare(S, 5), 100.0f);
    EXPECT_EQ(st.RecordFile(S, 5), "a");
}

// 3000000000 is beyond a signed 32-bit integer, so a narrowed count or sum would spoil the total
// and with it the three shares.
TEST_F(RaiseRecordsTest, CountsBeyond32BitsStayExact) {
    File("huge", {{{R, 1}, 3'000'000'000}, {{E, 1}, 1'000'000'000}, {{S, 1}, 30'000'000}});
    EXPECT_EQ(st.fileTotal, 4'030'000'000);
    EXPECT_EQ(st.RecordShare(R, 1), 74.4417f);
    EXPECT_EQ(st.RecordShare(E, 1), 24.8139f);
    EXPECT_EQ(st.RecordShare(S, 1), 0.7444f);
}

// RaiseRecords as written plainly: every nonzero share is divided out and compared.
void PlainRaiseRecords(StatsState& st) {
    st.fileTotal = 0;
    for (CharClass c : kAllClasses) {
        for (int s = 1; s <= SlotCount(c); ++s) st.fileTotal += st.FileCount(c, s);
    }
    // With nothing counted there is no share to divide out, and the records must stay as they are.
    if (st.fileTotal == 0) return;
    for (CharClass c : kAllClasses) {
        for (int s = 1; s <= SlotCount(c); ++s) {
            const Count n = st.FileCount(c, s);
            if (n == 0) continue;
            const float q = static_cast<float>(ShareValue(n, st.fileTotal));
            // Keeps the highest share unrounded, unlike RecordShare: after 12.34562 % this holds
            // 12.34562 while the record holds 12.3456.
            float& highest = st.highestShares[static_cast<std::size_t>(FlatIndex(c, s))];
            highest = std::max(highest, q);
            // Strictly greater, so a share equal to the stored record leaves the earlier file's
            // name in place.
            if (q > st.RecordShare(c, s)) {
                st.RecordShare(c, s) =
                    static_cast<float>(static_cast<double>(ShareUnits(n, st.fileTotal)) / 10000.0);
                st.RecordFile(c, s) = st.curFileName;
            }
        }
    }
}

TEST(RaiseRecordsAgainstPlainTest, SameRecordsOverFilesWhoseSharesSitAtTheRecords) {
    // The fast path skips shares that lie below their record without dividing; near-ties (the
    // same share in other totals, one count more or less, single-precision neighbours) are where
    // a wrong skip would show.
    std::mt19937_64 rng(11);
    StatsState fast, plain;
    // The last fresh file's counts, from which the near-ties are built. Until a first fresh file
    // comes they are zeros, so kind 1 then yields an empty file.
    std::vector<Count> previous(kFlatSlotCount, 0);
    for (int file = 0; file < 4000; ++file) {
        const std::string name = "f" + std::to_string(file);
        std::vector<Count> counts(kFlatSlotCount, 0);
        const int kind = static_cast<int>(rng() % 4);
        const Count scale = 1 + static_cast<Count>(rng() % 5);
        for (int flat = 1; flat < kFlatSlotCount; ++flat) {
            const auto i = static_cast<std::size_t>(flat);
            switch (kind) {
                case 0:  // fresh counts, some slots empty, some huge
                    counts[i] = rng() % 3 == 0
                                    ? 0
                                    : static_cast<Count>(rng() % (rng() % 2 ? 50 : 5'000'000'000));
                    break;
                case 1:  // the previous file's shares exactly, in a larger total
                    counts[i] = previous[i] * scale;
                    break;
                default:  // the previous file, scaled, one count off here and there
                    // With a previous count of 7 and scale 3 this gives 20, 21 or 22. The cast to
                    // the signed Count comes before the - 1, and max keeps an empty slot from
                    // going to -1.
                    counts[i] =
                        std::max<Count>(0, previous[i] * scale + static_cast<Count>(rng() % 3) - 1);
                    break;
            }
        }
        for (StatsState* st : {&fast, &plain}) {
            st->ClearFileCounts();
            for (int flat = 1; flat < kFlatSlotCount; ++flat) {
                const SlotRef ref = FromFlatIndex(flat);
                st->FileCount(ref.cls, ref.slot) = counts[static_cast<std::size_t>(flat)];
            }
            st->curFileName = name;
        }
        RaiseRecords(fast);
        PlainRaiseRecords(plain);
        // Fatal assertions end the test at the first difference, since the two states would carry
        // it into later files.
        ASSERT_EQ(fast.fileTotal, plain.fileTotal) << name;
        for (CharClass c : kAllClasses) {
            for (int s = 1; s <= SlotCount(c); ++s) {
                ASSERT_EQ(fast.RecordShare(c, s), plain.RecordShare(c, s)) << name << " slot " << s;
                ASSERT_EQ(fast.RecordFile(c, s), plain.RecordFile(c, s)) << name << " slot " << s;
                const auto i = static_cast<std::size_t>(FlatIndex(c, s));
                ASSERT_EQ(fast.highestShares[i], plain.highestShares[i]) << name << " slot " << s;
            }
        }
        // Scaled files never become the base; otherwise factors of up to 5 would multiply over
        // thousands of files and overflow Count.
        if (kind == 0) previous = counts;
    }
}

TEST(TakeFileCountsTest, FileCountsReplacedTotalsAddedRecordsRaised) {
    StatsState st;
    SlotCounts counts{};
    // Each slot gets a different count, so a value that lands in the wrong slot shows up.
    for (int i = 1; i < kFlatSlotCount; ++i) counts[static_cast<std::size_t>(i)] = i;
    st.curFileName = "first";
    TakeFileCounts(st, counts);
    SlotCounts few{};
    few[static_cast<std::size_t>(FlatIndex(CharClass::Eng, 1))] = 5;
    st.curFileName = "second";
    TakeFileCounts(st, few);
    for (int i = 1; i < kFlatSlotCount; ++i) {
        const SlotRef ref = FromFlatIndex(i);
        const Count expected = ref == SlotRef{CharClass::Eng, 1} ? 5 : 0;
        EXPECT_EQ(st.FileCount(ref.cls, ref.slot), expected) << i;
        // Slot i holds i from the first file; Eng 1 gains 5 more from the second, while its file
        // count is just 5.
        EXPECT_EQ(st.Total(ref.cls, ref.slot), i + expected) << i;
        // The second file holds nothing but Eng 1, whose 100 % beats every record.
        EXPECT_EQ(st.RecordFile(ref.cls, ref.slot), expected ? "second" : "first") << i;
    }
    EXPECT_EQ(st.fileTotal, 5);
    EXPECT_FLOAT_EQ(st.RecordShare(CharClass::Eng, 1), 100.0f);
}

}  // namespace
}  // namespace tallix
