// tallix-cli on files whose reported size is not what they hold: pseudo files of /proc and /sys,
// and a file that grows while it is read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "cli_process.h"
#include "tests/support/temp_folder.h"

namespace tallix::test {
namespace {

namespace fs = std::filesystem;

ProcessOptions CLocale() {
    ProcessOptions o;
    o.env = {"LC_ALL=C"};
    return o;
}

// The "bytes" of the one file of a JSON output, or -1.
long long JsonBytes(const std::string& json) {
    std::smatch m;
    if (!std::regex_search(json, m, std::regex("\"bytes\": ([0-9]+)"))) return -1;
    return std::stoll(m[1]);
}

TEST(CliFileSizes, PseudoFilesAreCountedWithWhatTheyHold) {
    // /proc reports 0 for these and /sys a page: both are read to their end.
    std::vector<std::string> files = {"/proc/self/status", "/proc/cpuinfo"};
    if (fs::exists("/sys/devices/system/cpu/online"))
        files.push_back("/sys/devices/system/cpu/online");
    for (const std::string& file : files) {
        for (const char* jobs : {"1", "4"}) {
            SCOPED_TRACE(file + " --jobs " + jobs);
            const ProcessResult r = RunCli({"--format", "json", "--jobs", jobs, file}, CLocale());
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_NE(r.out.find("\"status\": \"counted\""), std::string::npos) << r.out;
            EXPECT_GT(JsonBytes(r.out), 0) << r.out;
            EXPECT_EQ(r.out.find("\"total_chars\": 0,"), std::string::npos) << r.out;
        }
    }
}

TEST(CliFileSizes, AFileThatGrowsWhileReadIsCountedAsPlannedAndNamed) {
    const fs::path dir = testing::MakeTempFolder("tallix-grows");
    ASSERT_FALSE(dir.empty());
    const std::string path = (dir / "log.txt").string();
    for (const char* jobs : {"1", "8"}) {
        SCOPED_TRACE(std::string("--jobs ") + jobs);
        // Whether the file grows between the opening and the last read depends on timing: a run
        // during which the writer happened not to append is tried again.
        bool seen = false;
        for (int attempt = 0; attempt < 5 && !seen; ++attempt) {
            std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(24 << 20, 'a');
            std::atomic<bool> stop{false};
            std::thread writer([&] {
                std::ofstream out(path, std::ios::binary | std::ios::app);
                while (!stop) {
                    out << std::string(64, 'b') << std::flush;
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
                }
            });
            const ProcessResult r = RunCli({"--format", "json", "--jobs", jobs, path}, CLocale());
            stop = true;
            writer.join();
            if (r.out.find("\"status\": \"counted\"") != std::string::npos) continue;
            seen = true;
            EXPECT_EQ(r.status, 1) << r.err;
            EXPECT_NE(r.err.find("tallix-cli: " + path + ": changed while it was read\n"),
                      std::string::npos)
                << r.err;
            EXPECT_NE(r.out.find("\"status\": \"changed\""), std::string::npos) << r.out;
            EXPECT_NE(r.out.find("\"reason\": \"changed while it was read\""), std::string::npos);
            EXPECT_NE(r.out.find("\"files_changed\": 1,"), std::string::npos);
            // Counted up to the length at opening: all of the first bytes, few of the appended.
            const long long bytes = JsonBytes(r.out);
            EXPECT_GE(bytes, 24 << 20);
            EXPECT_LT(bytes, static_cast<long long>(fs::file_size(path)));
        }
        EXPECT_TRUE(seen) << "the file never grew while it was read";
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace tallix::test
