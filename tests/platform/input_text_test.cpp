#include "platform/input_text.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/temp_folder.h"

namespace tallix {
namespace {

TEST(InputTextTest, RegularFilesAndPipesAreReadWholeAndNothingElseIsOpened) {
    testing::TempFolder dir;
    ASSERT_FALSE(dir.Make("tallix-input").empty());
    const std::string file = (dir.path() / "a.json").string();
    std::ofstream(file) << "{}";
    const Result<InputText> read = ReadInputText(file, 2);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read->text, "{}");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    ASSERT_TRUE(read->identity);
    EXPECT_EQ(read->identity->inode, static_cast<std::uint64_t>(st.st_ino));
    EXPECT_EQ(ReadInputText(file, 1).error(), kInputTooLarge);

    // A device never ends, a folder holds no text: both are refused before they are read.
    EXPECT_EQ(ReadInputText("/dev/zero", 100).error(),
              "not a regular file or a pipe (a character device)");
    EXPECT_EQ(ReadInputText(dir.path().string(), 100).error(),
              "not a regular file or a pipe (a folder)");
    EXPECT_EQ(ReadInputText((dir.path() / "none").string(), 100).error(),
              "No such file or directory");
}

// A pipe has no size to judge beforehand: the limit ends the reading once passed, whether or
// not the writer would stop.
TEST(InputTextTest, APipeIsReadUpToItsLimit) {
    testing::TempFolder dir;
    ASSERT_FALSE(dir.Make("tallix-input").empty());
    const std::string fifo = (dir.path() / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The writer outlives the reader that stopped at its limit.
    struct sigaction ignore {
    }, before{};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &before), 0);
    for (const std::size_t limit : {std::size_t{300000}, std::size_t{299999}}) {
        std::thread writer([&] {
            const int fd = ::open(fifo.c_str(), O_WRONLY);
            const std::string piece(1000, 'x');
            for (int i = 0; i < 300 && fd >= 0; ++i) {
                if (::write(fd, piece.data(), piece.size()) < 0) break;  // the reader is gone
                if (i == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (fd >= 0) ::close(fd);
        });
        const Result<InputText> read = ReadInputText(fifo, limit);
        writer.join();
        if (limit == 300000) {
            ASSERT_TRUE(read.ok()) << read.error();
            EXPECT_EQ(read->text.size(), 300000u);
            EXPECT_FALSE(read->identity);
        } else {
            EXPECT_EQ(read.error(), kInputTooLarge);
        }
    }
    ::sigaction(SIGPIPE, &before, nullptr);
}

}  // namespace
}  // namespace tallix
