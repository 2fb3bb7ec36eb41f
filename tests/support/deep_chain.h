#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace tallix::testing {

/// The name of each folder of a DeepChain.
inline constexpr const char* kLevel = "deeper-and-deeper";

/// A chain of `depth` folders kLevel below `top`, with files along it: `files` maps a level (0 is
/// `top` itself) to file names and contents. Made and removed through descriptors, one level at
/// a time, since its paths are longer than the system takes in one call.
class DeepChain {
  public:
    DeepChain(const std::string& top, int depth,
              std::vector<std::tuple<int, std::string, std::string>> files)
        : top_(top), depth_(depth), files_(std::move(files)) {
        int at = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int level = 0; at >= 0; ++level) {
            for (const auto& [where, name, bytes] : files_) {
                if (where != level) continue;
                const auto slash = name.find('/');
                if (slash != std::string::npos) ::mkdirat(at, name.substr(0, slash).c_str(), 0755);
                const int fd = ::openat(at, name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
                EXPECT_GE(fd, 0) << std::strerror(errno);
                EXPECT_EQ(::write(fd, bytes.data(), bytes.size()),
                          static_cast<ssize_t>(bytes.size()));
                ::close(fd);
            }
            if (level == depth) break;
            EXPECT_EQ(::mkdirat(at, kLevel, 0755), 0) << std::strerror(errno);
            const int next = ::openat(at, kLevel, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(at);
            at = next;
        }
        ::close(at);
    }
    ~DeepChain() {
        int at = ::open(top_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int level = 0; level < depth_ && at >= 0; ++level) {
            const int next = ::openat(at, kLevel, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(at);
            at = next;
        }
        for (int level = depth_; at >= 0; --level) {
            for (const auto& [where, name, bytes] : files_) {
                if (where != level) continue;
                ::unlinkat(at, name.c_str(), 0);
                const auto slash = name.find('/');
                if (slash != std::string::npos)
                    ::unlinkat(at, name.substr(0, slash).c_str(), AT_REMOVEDIR);
            }
            if (level == 0) break;
            const int up = ::openat(at, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(at);
            EXPECT_EQ(::unlinkat(up, kLevel, AT_REMOVEDIR), 0) << std::strerror(errno);
            at = up;
        }
        ::close(at);
    }
    DeepChain(const DeepChain&) = delete;
    DeepChain& operator=(const DeepChain&) = delete;

  private:
    std::string top_;
    int depth_;
    std::vector<std::tuple<int, std::string, std::string>> files_;
};

}  // namespace tallix::testing
