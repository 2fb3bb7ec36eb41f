/*
 * Checks ReadToEnd on a pipe fed from a second thread, then on a bad descriptor: what is read is
 * appended to the string, and a failure returns the errno and leaves the string as it was.
 */
#include "platform/read_to_end.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

namespace tallix {
namespace {

TEST(ReadToEnd, APipeWholeAfterWhatWasThereAndAFailureByItsErrno) {
    // More than one read's worth, written in pieces, so that reads come back short.
    std::string sent;
    for (int i = 0; sent.size() < 300000; ++i) sent += std::to_string(i) + ' ';
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // The text is larger than a pipe usually holds, so writing it all before reading would block.
    // Closing the write end is what lets ReadToEnd see the end.
    std::thread writer([&] {
        for (std::size_t at = 0; at < sent.size(); at += 7000) {
            const std::string piece = sent.substr(at, 7000);
            if (::write(fds[1], piece.data(), piece.size()) != static_cast<ssize_t>(piece.size()))
                break;
        }
        ::close(fds[1]);
    });
    std::string out = "kept:";
    EXPECT_EQ(ReadToEnd(fds[0], out), 0);
    writer.join();
    ::close(fds[0]);
    EXPECT_EQ(out, "kept:" + sent);

    out = "kept";
    EXPECT_EQ(ReadToEnd(-1, out), EBADF);
    EXPECT_EQ(out, "kept");
}

}  // namespace
}  // namespace tallix
