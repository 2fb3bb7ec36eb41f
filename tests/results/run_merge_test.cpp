#include "results/run_merge.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/records.h"
#include "tests/support/file_records.h"

namespace tallix {
namespace {

using testing::RecordOf;

// A run's output read back: one counted file per path, each of `letters` times 'A'.
RunJson ReadBack(const std::vector<std::string>& paths, Count letters) {
    StatsState st;
    RunOutcome out;
    out.kind = RunKind::Folder;
    for (const std::string& path : paths) {
        SlotCounts counts{};
        counts[static_cast<std::size_t>(FlatIndex(CharClass::Eng, 1))] = letters;
        st.curFileName = path;
        TakeFileCounts(st, counts);
        out.files.push_back(
            RecordOf(path, path, FileOutcome::Counted, CodePage::Win, false, false, letters));
    }
    st.totalChars = SumOfTotals(st);
    auto run = ReadRunJson(JsonOutput(paths, out, st, MachineRows(st)));
    EXPECT_TRUE(run.ok()) << run.error();
    return run.ok() ? std::move(*run) : RunJson{};
}

// Shards that overlap would count a file twice: the later input is refused, naming the file and
// the input that has it already, and nothing of it is taken.
TEST(RunMergerTest, AFileCountedInTwoInputsIsRefused) {
    RunMerger merger;
    ASSERT_TRUE(merger.Add(ReadBack({"/c/a", "/c/b"}, 2), "s1.json").ok());
    const Status again = merger.Add(ReadBack({"/c/x", "/c/b"}, 3), "my s2.json");
    EXPECT_EQ(again.error(),
              "/c/b is counted in s1.json too (each file may be counted in one input only)");
    EXPECT_EQ(merger.stats().totalChars, 4);
    EXPECT_EQ(merger.outcome().files.size(), 2u);
    ASSERT_TRUE(merger.Add(ReadBack({"/c/x"}, 3), "s3.json").ok());
    EXPECT_EQ(merger.stats().totalChars, 7);
    EXPECT_EQ(merger.paths(), (std::vector<std::string>{"/c/a", "/c/b", "/c/x"}));
}

// Standard input is named alike in every run, whatever it brought.
TEST(RunMergerTest, StandardInputIsAnotherStreamInEveryInput) {
    RunMerger merger;
    for (const char* input : {"1.json", "2.json", "3.json"}) {
        ASSERT_TRUE(merger.Add(ReadBack({"-", "/dev/fd/63"}, 1), input).ok()) << input;
    }
    EXPECT_EQ(merger.stats().totalChars, 6);
}

// Each input fits, the sum does not: refused, and the merge stays as it was.
TEST(RunMergerTest, CountsThatDoNotFitTogetherAreRefused) {
    constexpr Count kHalf = Count{1} << 62;
    RunMerger merger;
    ASSERT_TRUE(merger.Add(ReadBack({"/a"}, kHalf), "a.json").ok());
    const Status s = merger.Add(ReadBack({"/b"}, kHalf), "b.json");
    EXPECT_EQ(s.error(), std::string("with the inputs before it, ") + kCountsDoNotFit);
    EXPECT_EQ(merger.stats().totalChars, kHalf);
    EXPECT_EQ(merger.stats().Total(CharClass::Eng, 1), kHalf);
    EXPECT_EQ(merger.outcome().files.size(), 1u);
    ASSERT_TRUE(merger.Add(ReadBack({"/c"}, kHalf - 1), "c.json").ok());
    EXPECT_EQ(merger.stats().totalChars, std::numeric_limits<Count>::max());

    // So with what was left out: the merged output must read back.
    RunMerger folders;
    const auto leavingOut = [](const std::string& path) {
        RunJson run = ReadBack({path}, 0);
        run.subfoldersLeftOut = static_cast<std::size_t>(std::numeric_limits<Count>::max());
        return run;
    };
    ASSERT_TRUE(folders.Add(leavingOut("/d"), "d.json").ok());
    EXPECT_EQ(folders.Add(leavingOut("/e"), "e.json").error(),
              "with the inputs before it, more folders are left out than a count holds");
}

TEST(RunMergerTest, AnInputThatDoesNotAddUpIsRefused) {
    RunJson run = ReadBack({"/a"}, 5);
    run.totals[static_cast<std::size_t>(FlatIndex(CharClass::Eng, 2))] = 1;
    RunMerger merger;
    EXPECT_EQ(merger.Add(std::move(run), "a.json").error(),
              "does not add up: \"total_chars\" is 5 where the counts add up to 6");
    EXPECT_EQ(merger.stats().totalChars, 0);
}

}  // namespace
}  // namespace tallix
