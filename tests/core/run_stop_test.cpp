// A run given a stop flag ends early, reads next to nothing after the request and leaves every
// result as it was; with one thread and with several, over a long file and over a folder.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "core/parallel_run.h"
#include "core/run_count.h"
#include "core/stop_flag.h"
#include "tests/support/memory_file_system.h"

namespace tallix {
namespace {

class StopObserver final : public RunObserver {
  public:
    explicit StopObserver(StopFlag& stop) : stop_(stop) {}
    const StopFlag* Stop() override { return &stop_; }

  private:
    StopFlag& stop_;
};

struct Case {
    const char* what;
    unsigned jobs;
    bool folder;
    int stopAtRead;  ///< 0: the flag is set before the run starts
};

class RunStopTest : public ::testing::TestWithParam<Case> {};

TEST_P(RunStopTest, EndsAtOnceAndChangesNothing) {
    const Case c = GetParam();
    StopFlag stop;
    if (c.stopAtRead == 0) stop.Request();
    // A folder of 300 files of two blocks each, or one file of 64 MiB, of 'a' bytes.
    testing::MemoryFileSystem files;
    if (c.folder) {
        files.PutFolder("/folder", 300, 15000);
    } else {
        files.PutLength("/big", 64 << 20);
    }
    // Every read counted, those after the request too; the flag set when read `stopAtRead`
    // begins. The run's threads share the counters.
    std::atomic<int> reads{0};
    std::atomic<int> readsAfterStop{0};
    files.beforeRead = [&](std::int64_t, std::size_t) {
        if (stop.Requested()) ++readsAfterStop;
        if (++reads == c.stopAtRead) stop.Request();
    };

    StatsState st;
    st.Load();
    st.folderOpened = c.folder;
    st.fileOpened = !c.folder;
    st.folderPath = "/folder";
    st.filePath = "/big";
    // Results of an earlier run, which a stopped run must leave alone.
    st.Total(CharClass::Rus, 1) = 7;
    st.RecordShare(CharClass::Rus, 1) = 12.5f;
    st.RecordFile(CharClass::Rus, 1) = "earlier.txt";
    st.totalChars = 7;
    const StatsState before = st;

    StopObserver observer(stop);
    const RunOutcome out =
        RunCountParallel(st, files, c.jobs, &observer, {std::int64_t{1} << 20, 0});
    EXPECT_TRUE(out.stopped);
    EXPECT_FALSE(out.tookPlace());
    EXPECT_EQ(out.error.error(), kStoppedText);
    EXPECT_EQ(out.seconds, 0.0);
    // Each thread may finish the one read it had begun.
    EXPECT_LE(readsAfterStop.load(), static_cast<int>(c.jobs));
    if (c.stopAtRead == 0) {
        EXPECT_EQ(reads.load(), 0);
    }
    EXPECT_LT(reads.load(), c.folder ? 300 : 64);

    for (CharClass cls : kAllClasses) {
        for (int slot = 1; slot <= SlotCount(cls); ++slot) {
            EXPECT_EQ(st.Total(cls, slot), before.Total(cls, slot));
            EXPECT_EQ(st.RecordShare(cls, slot), before.RecordShare(cls, slot));
            EXPECT_EQ(st.RecordFile(cls, slot), before.RecordFile(cls, slot));
        }
    }
    EXPECT_EQ(st.totalChars, before.totalChars);
    EXPECT_EQ(st.codePage.page, before.codePage.page);
    EXPECT_EQ(st.curFileName, before.curFileName);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RunStopTest,
    ::testing::Values(Case{"OneThreadLongFile", 1, false, 40}, Case{"OneThreadFolder", 1, true, 40},
                      Case{"ThreadsLongFile", 6, false, 20}, Case{"ThreadsFolder", 6, true, 40},
                      Case{"ThreadsStoppedBeforeTheStart", 6, true, 0},
                      Case{"OneThreadStoppedBeforeTheStart", 1, false, 0}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.what); });

TEST(RunStop, UnsetFlagChangesNothingAndTheFlagCanBeCleared) {
    StopFlag stop;
    testing::MemoryFileSystem files;
    files.PutLength("/folder/f0", 30000);
    files.PutLength("/folder/f1", 0);
    files.PutLength("/folder/f2", 5);
    StatsState st;
    st.Load();
    st.folderOpened = true;
    st.folderPath = "/folder";
    StopObserver observer(stop);
    const RunOutcome out = RunCountParallel(st, files, 4, &observer);
    ASSERT_TRUE(out.tookPlace());
    EXPECT_FALSE(out.stopped);
    EXPECT_EQ(st.Total(CharClass::Eng, 1), 30005);
    stop.Request();
    stop.Clear();
    EXPECT_FALSE(stop.Requested());
}

}  // namespace
}  // namespace tallix
