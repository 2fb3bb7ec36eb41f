// tallix-cli --jobs: the output of a threaded run is byte for byte that of the one-thread run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "cli_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace tallix::test {
namespace {

namespace fs = std::filesystem;

using testing::ReadAll;

class CliJobsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = temp_.Make("tallix-jobs");
        ASSERT_FALSE(dir_.empty());
        in_ = dir_ / "in";
        out_ = dir_ / "out";
        fs::create_directories(in_);
        fs::create_directories(out_);
        // The runs are made as an unprivileged user when root, so that a file can be unreadable.
        fs::permissions(dir_, fs::perms::all);
        fs::permissions(in_, fs::perms::all);
        fs::permissions(out_, fs::perms::all);
    }
    void Put(const std::string& name, const std::string& bytes) {
        std::ofstream(in_ / name, std::ios::binary) << bytes;
    }
    // JSON on standard output and the report file of one run.
    std::pair<std::string, std::string> Run(const std::string& jobs) {
        const fs::path report = out_ / ("report-" + jobs + ".log");
        ProcessOptions o;
        o.env = {"LC_ALL=C"};
        o.unprivileged = true;
        std::vector<std::string> args = {"--format", "json", "--report", report.string()};
        if (!jobs.empty()) args.insert(args.end(), {"--jobs", jobs});
        args.push_back(in_.string());
        const ProcessResult r = RunCli(args, o);
        EXPECT_EQ(r.status, 1) << jobs << "\n" << r.err;
        return {r.out, ReadAll(report)};
    }

    testing::TempFolder temp_;

    fs::path dir_, in_, out_;
};

TEST_F(CliJobsTest, ThreadedRunIsByteIdenticalToOneThread) {
    std::mt19937 rng(11);
    auto text = [&rng](std::size_t n, int lo, int hi) {
        std::string s(n, ' ');
        std::uniform_int_distribution<int> d(lo, hi);
        for (char& ch : s) ch = static_cast<char>(d(rng));
        return s;
    };
    // Ties: every one of these gives its letters the same shares.
    for (const char* name : {"tie-c", "tie-a", "tie-b"}) Put(name, "xyz!");
    Put("empty-1", "");
    Put("empty-2", "");
    Put("blank", " \r\n");
    Put("dos.txt", text(20000, 128, 175));
    Put("win.txt", text(20000, 192, 255));
    std::string utf8;
    while (utf8.size() < (std::size_t{9} << 20))
        utf8 += "Съешь же ещё этих мягких французских булок. ";
    Put("long-utf8.txt", utf8);                                      // longer than one chunk
    Put("long.bin", text((std::size_t{20} << 20) + 12345, 0, 255));  // several chunks
    Put("unreadable", "abc");
    fs::permissions(in_ / "unreadable", fs::perms::none);
    fs::create_symlink(in_ / "gone", in_ / "dangling");
    ASSERT_EQ(::mkfifo((in_ / "pipe").c_str(), 0644), 0);
    for (int i = 0; i < 200; ++i)
        Put("small-" + std::to_string(1000 + i), text(static_cast<std::size_t>(i * 13), 32, 255));

    const auto [json1, report1] = Run("1");
    ASSERT_FALSE(json1.empty());
    EXPECT_NE(json1.find("\"best_file\": \"tie-a\""), std::string::npos);
    EXPECT_NE(json1.find("\"name\": \"unreadable\", \"path\": \"" + (in_ / "unreadable").string() +
                         "\", \"status\": \"failed\""),
              std::string::npos)
        << "the unreadable file was read";
    for (const std::string jobs : {"8", "3", ""}) {
        const auto [json, report] = Run(jobs);
        EXPECT_EQ(json, json1) << "--jobs " << jobs;
        EXPECT_EQ(report, report1) << "--jobs " << jobs;
    }
}

TEST(CliOpenFileLimit, EveryLimitThatOneThreadCountsAllAtSuitsAnyJobs) {
#if defined(__SANITIZE_ADDRESS__)
    // Its runtime opens descriptors of its own to check memory (a pipe for a vptr check), and
    // fails its checks when there are none; the counting under a limit is tested in the core.
    GTEST_SKIP() << "the address and undefined-behaviour sanitizers need descriptors of their own";
#endif
    // Long files are held open while their chunks are counted; with a soft and hard limit of a
    // few descriptors the threads must wait for one rather than leave files out.
    const fs::path dir = testing::MakeTempFolder("tallix-nofile");
    ASSERT_FALSE(dir.empty());
    for (int i = 0; i < 12; ++i) {
        const fs::path file = dir / ("long-" + std::to_string(10 + i));
        std::ofstream(file, std::ios::binary)
            << "Ab\xC0" << std::string(static_cast<std::size_t>(i), 'z');
        fs::resize_file(file, (std::uintmax_t{8} << 20) + 1 +
                                  static_cast<std::uintmax_t>(i));  // two chunks, mostly a hole
    }
    for (int i = 0; i < 30; ++i) {
        std::ofstream(dir / ("short-" + std::to_string(10 + i)), std::ios::binary)
            << std::string(static_cast<std::size_t>(100 + i), static_cast<char>('a' + i % 26));
    }
    ProcessOptions o;
    o.env = {"LC_ALL=C"};
    auto run = [&](int limit, const char* jobs) {
        return RunProgram(
            {"sh", "-c", "ulimit -n " + std::to_string(limit) + " && exec \"$0\" \"$@\"",
             TALLIX_CLI_PATH, "--format", "json", "--jobs", jobs, dir.string()},
            o);
    };
    const ProcessResult unlimited = RunCli({"--format", "json", "--jobs", "1", dir.string()}, o);
    ASSERT_EQ(unlimited.status, 0) << unlimited.err;
    int lowest = 0;  // the lowest limit at which one thread counts everything
    for (int limit = 4; limit <= 16 && lowest == 0; ++limit) {
        if (run(limit, "1").status == 0) lowest = limit;
    }
    ASSERT_NE(lowest, 0) << "one thread never counted everything";
    for (int limit : {lowest, lowest + 1, lowest + 4}) {
        for (const char* jobs : {"2", "8", "16"}) {
            const ProcessResult r = run(limit, jobs);
            EXPECT_EQ(r.status, 0) << "limit " << limit << ", --jobs " << jobs << "\n" << r.err;
            EXPECT_EQ(r.out, unlimited.out) << "limit " << limit << ", --jobs " << jobs;
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace tallix::test
