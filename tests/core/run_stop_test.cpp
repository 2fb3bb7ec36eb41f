// A run given a stop flag ends early, reads next to nothing after the request and leaves every
// result as it was; with one thread and with several, over a long file and over a folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "core/parallel_run.h"
#include "core/run_count.h"
#include "core/stop_flag.h"

namespace tallix {
namespace {

// Files that exist only as a length, filled with 'a'. Safe for many threads. `stopAtRead` > 0
// sets the flag when that read begins; every read is counted, and those after the request too.
class VirtualFileSystem final : public FileSystem {
  public:
    VirtualFileSystem(std::vector<std::int64_t> lengths, StopFlag& stop, int stopAtRead)
        : lengths_(std::move(lengths)), stop_(stop), stopAtRead_(stopAtRead) {}

    Result<std::unique_ptr<ByteSource>> OpenForRead(const std::string& path) override {
        ++opens;
        const std::size_t i = path == "/big" ? 0 : std::stoul(path.substr(path.rfind('f') + 1));
        return std::unique_ptr<ByteSource>(std::make_unique<Source>(*this, lengths_.at(i)));
    }
    Result<std::vector<FolderEntry>> ListFolder(const std::string& path) override {
        std::vector<FolderEntry> entries;
        for (std::size_t i = 0; i < lengths_.size(); ++i) {
            // Zero-padded so that the name order is the index order.
            std::string name =
                "f" + std::string(5 - std::to_string(i).size(), '0') + std::to_string(i);
            entries.push_back({name, path + "/" + name, EntryKind::RegularFile, {}, {}});
        }
        return entries;
    }

    std::atomic<int> opens{0};
    std::atomic<int> reads{0};
    std::atomic<int> readsAfterStop{0};

  private:
    class Source final : public ByteSource {
      public:
        Source(VirtualFileSystem& fs, std::int64_t length) : fs_(fs), length_(length) {}
        std::int64_t Length() const override { return length_; }
        Result<std::size_t> Read(std::uint8_t* buffer, std::size_t size) override {
            auto n = ReadAt(buffer, size, position_);
            if (n) position_ += static_cast<std::int64_t>(*n);
            return n;
        }
        Result<std::size_t> ReadAt(std::uint8_t* buffer, std::size_t size,
                                   std::int64_t offset) override {
            fs_.Reading();
            const auto n = static_cast<std::size_t>(
                std::clamp<std::int64_t>(length_ - offset, 0, static_cast<std::int64_t>(size)));
            std::memset(buffer, 'a', n);
            return n;
        }

      private:
        VirtualFileSystem& fs_;
        std::int64_t length_;
        std::int64_t position_ = 0;
    };

    void Reading() {
        if (stop_.Requested()) ++readsAfterStop;
        if (++reads == stopAtRead_) stop_.Request();
    }

    std::vector<std::int64_t> lengths_;
    StopFlag& stop_;
    int stopAtRead_;
};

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
    // A folder of 300 files of two blocks each, or one file of 64 MiB.
    std::vector<std::int64_t> lengths =
        c.folder ? std::vector<std::int64_t>(300, 15000) : std::vector<std::int64_t>{64 << 20};
    VirtualFileSystem files(lengths, stop, c.stopAtRead);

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
    EXPECT_LE(files.readsAfterStop.load(), static_cast<int>(c.jobs));
    if (c.stopAtRead == 0) {
        EXPECT_EQ(files.reads.load(), 0);
    }
    EXPECT_LT(files.reads.load(), c.folder ? 300 : 64);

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
    VirtualFileSystem files({30000, 0, 5}, stop, -1);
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
