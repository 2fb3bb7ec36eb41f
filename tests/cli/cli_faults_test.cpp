// tallix-cli under faults from outside: a standard output that is closed or whose reader went
// away, too little memory, and a stop signal in the middle of a run.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "cli_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace tallix::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// tallix-cli with the faults; gives up (SIGKILL, status -1) after 30 seconds.
ProcessResult RunWithFaults(const std::vector<std::string>& args, ProcessOptions faults = {}) {
    faults.timeout = 30s;
    return RunCli(args, faults);
}

class CliFaultsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = temp_.Make("tallix-cli-faults");
        ASSERT_FALSE(dir_.empty());
        fs::create_directory(dir_ / "in");
        for (int i = 0; i < 30; ++i) {
            std::ofstream(dir_ / "in" / ("f" + std::to_string(100 + i) + ".txt"))
                << "Съешь же ещё этих мягких французских булок " << i << "\n";
        }
    }
    std::string In() const { return (dir_ / "in").string(); }
    // The folder holds nothing but what the test put there: no temporary file is left.
    std::vector<std::string> Names(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    testing::TempFolder temp_;
    fs::path dir_;
};

// A closed standard output, or one whose reader is gone, loses nothing but itself: the report
// is saved whole, and the program says that the output failed.
TEST_F(CliFaultsTest, TheReportIsSavedWhateverBecomesOfStandardOutput) {
    const ProcessResult normal =
        RunWithFaults({"--report", (dir_ / "expected.log").string(), In()});
    ASSERT_EQ(normal.status, 0) << normal.err;
    const std::string expected = testing::ReadAll(dir_ / "expected.log");
    struct Case {
        Output out;
        const char* format;
        std::string message;
    };
    const Case cases[] = {
        {Output::ReaderGone, "json", "tallix-cli: standard output: Broken pipe\n"},
        {Output::ReaderGone, "text", "tallix-cli: standard output: Broken pipe\n"},
        {Output::Closed, "csv", "tallix-cli: standard output: Bad file descriptor\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message + c.format);
        const fs::path report = dir_ / "r.log";
        fs::remove(report);
        ProcessOptions faults;
        faults.out = c.out;
        const ProcessResult r =
            RunWithFaults({"--report", report.string(), "--format", c.format, In()}, faults);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(testing::ReadAll(report), expected);
    }
}

// Too little memory at any point of a run ends it with a message and status 2, never with an
// abort, and never leaves a report half written.
TEST_F(CliFaultsTest, OutOfMemoryIsToldAndLeavesNoHalfReport) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' shadow memory does not fit under an address-space limit";
#endif
    // Enough files that the listing, the records and the output need some megabytes.
    const fs::path many = dir_ / "many";
    fs::create_directory(many);
    for (int i = 1000; i < 4000; ++i) {
        std::ofstream(many / ("f" + std::to_string(i) + ".txt")) << "Съешь же ещё булок " << i;
    }
    const fs::path report = dir_ / "r.log";
    std::ofstream(report) << "old report";
    ProcessOptions faults;
    faults.stack = rlim_t{256} << 10;  // small thread stacks, so that the workers start
    // Below the least memory in which the program starts at all, not even the C++ runtime can
    // tell of a failure: the sweep begins where --version runs.
    rlim_t least = 0;
    for (rlim_t kib = 4096; kib < 65536 && least == 0; kib += 128) {
        faults.addressSpace = kib << 10;
        if (RunWithFaults({"--version"}, faults).status == 0) least = kib;
    }
    ASSERT_NE(least, 0u);
    int told = 0;
    bool counted = false;
    for (rlim_t kib = least; kib < least + 131072 && !counted; kib += 256) {
        faults.addressSpace = kib << 10;
        const ProcessResult r = RunWithFaults(
            {"--jobs", "4", "--format", "json", "--report", report.string(), many.string()},
            faults);
        SCOPED_TRACE(std::to_string(kib) + " KiB: " + r.err);
        const std::string content = testing::ReadAll(report);
        if (r.status == 0) {
            counted = true;
            EXPECT_NE(content, "old report");
            continue;
        }
        EXPECT_EQ(r.status, 2);
        // Out of memory in the program, or in the system's calls for it (a folder's listing).
        EXPECT_TRUE(r.err.find("tallix-cli: out of memory\n") != std::string::npos ||
                    r.err.find(": Cannot allocate memory\n") != std::string::npos);
        EXPECT_EQ(content, "old report");
        EXPECT_EQ(r.out, "");
        told += r.err.find("tallix-cli: out of memory\n") != std::string::npos;
    }
    EXPECT_GT(told, 0) << "no limit ran out of memory inside the program";
    EXPECT_TRUE(counted) << "no limit let the run end";
    EXPECT_EQ(Names(dir_), (std::vector<std::string>{"in", "many", "r.log"}));
}

// SIGINT and SIGTERM stop a run at once, on one thread or several: the progress line is cleared,
// the old report stays, no temporary file is left, and the status tells the signal.
TEST_F(CliFaultsTest, StopSignalsEndARunAtOnce) {
    // Far too long to read in the test's time: only a stop ends the run.
    const fs::path big = dir_ / "big.txt";
    std::ofstream(big) << "x";
    fs::resize_file(big, std::uintmax_t{1} << 40);
    const fs::path report = dir_ / "r.log";
    std::ofstream(report) << "old report";
    struct Case {
        int signal;
        const char* jobs;
        int status;
    };
    for (const Case& c : {Case{SIGINT, "1", 130}, Case{SIGTERM, "1", 143}, Case{SIGINT, "4", 130},
                          Case{SIGTERM, "4", 143}}) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + ", jobs " + c.jobs);
        ProcessOptions faults;
        faults.signal = c.signal;
        faults.after = 800ms;  // the bar shows after half a second
        faults.terminal = true;
        const ProcessResult r =
            RunWithFaults({"--jobs", c.jobs, "--report", report.string(), big.string()}, faults);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find("] "), std::string::npos) << "no progress bar was drawn";
        const std::string cleared = "\r\x1b[K";
        ASSERT_GE(r.err.size(), cleared.size());
        EXPECT_EQ(r.err.substr(r.err.size() - cleared.size()), cleared);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(testing::ReadAll(report), "old report");
    }
    EXPECT_EQ(Names(dir_), (std::vector<std::string>{"big.txt", "in", "r.log"}));

    // A read that waits for input that never comes: the program ends all the same, soon.
    ProcessOptions silent;
    silent.silentInput = true;
    silent.signal = SIGINT;
    silent.after = 300ms;
    const auto start = std::chrono::steady_clock::now();
    const ProcessResult r = RunWithFaults({"--report", report.string(), "-"}, silent);
    EXPECT_EQ(r.status, 130) << r.err;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);  // the fault: waiting forever
    EXPECT_EQ(testing::ReadAll(report), "old report");
}

}  // namespace
}  // namespace tallix::test
