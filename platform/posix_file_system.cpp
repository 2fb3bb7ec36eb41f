#include "platform/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace tallix {

std::string SystemErrorText(int err) { return std::generic_category().message(err); }

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

namespace {

constexpr off_t kSequentialHintFrom = off_t{1} << 20;

const char* KindText(mode_t mode) {
    if (S_ISFIFO(mode)) return "not a regular file (a named pipe)";
    if (S_ISSOCK(mode)) return "not a regular file (a socket)";
    if (S_ISCHR(mode)) return "not a regular file (a character device)";
    if (S_ISBLK(mode)) return "not a regular file (a block device)";
    return "not a regular file";
}

class FdSource final : public ByteSource {
public:
    FdSource(int fd, std::int64_t length) : fd_(fd), length_(length) {}
    ~FdSource() override { ::close(fd_); }
    FdSource(const FdSource&) = delete;
    FdSource& operator=(const FdSource&) = delete;

    std::int64_t Length() const override { return length_; }

    Result<std::size_t> Read(std::uint8_t* buffer, std::size_t size) override {
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, size);
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno != EINTR) return Result<std::size_t>::Error(SystemErrorText(errno));
        }
    }

    Result<std::size_t> ReadAt(std::uint8_t* buffer, std::size_t size,
                               std::int64_t offset) override {
        for (;;) {
            const ssize_t n = ::pread(fd_, buffer, size, static_cast<off_t>(offset));
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno != EINTR) return Result<std::size_t>::Error(SystemErrorText(errno));
        }
    }

private:
    int fd_;
    std::int64_t length_;
};

}  // namespace

Result<std::unique_ptr<ByteSource>> PosixFileSystem::OpenForRead(const std::string& path) {
    using R = Result<std::unique_ptr<ByteSource>>;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return R::Error(SystemErrorText(errno));
    if (S_ISDIR(st.st_mode)) return R::Error(SystemErrorText(EISDIR));
    if (!S_ISREG(st.st_mode)) return R::Error(KindText(st.st_mode));
    // O_NONBLOCK: should the path have become a pipe since the check, opening does not wait.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return R::Error(SystemErrorText(errno));
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = errno;
        ::close(fd);
        return R::Error(S_ISREG(st.st_mode) ? SystemErrorText(err) : KindText(st.st_mode));
    }
    // O_NONBLOCK stays set: it has no effect on reading a regular file. Small files fit the
    // kernel's default read-ahead, so only large ones are worth a hint.
    if (st.st_size > kSequentialHintFrom) ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return std::unique_ptr<ByteSource>(std::make_unique<FdSource>(fd, static_cast<std::int64_t>(st.st_size)));
}

Result<std::vector<FolderEntry>> PosixFileSystem::ListFolder(const std::string& path) {
    using R = Result<std::vector<FolderEntry>>;
    const int dfd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return R::Error(SystemErrorText(errno));
    DIR* dir = ::fdopendir(dfd);
    if (!dir) {
        const int err = errno;
        ::close(dfd);
        return R::Error(SystemErrorText(err));
    }
    std::vector<FolderEntry> entries;
    for (;;) {
        errno = 0;
        const dirent* d = ::readdir(dir);
        if (!d) {
            if (errno != 0) {
                const int err = errno;
                ::closedir(dir);
                return R::Error(SystemErrorText(err));
            }
            break;
        }
        const std::string name = d->d_name;
        if (name == "." || name == "..") continue;
        FolderEntry e{name, JoinPath(path, name), EntryKind::RegularFile, {}};
        if (d->d_type == DT_REG) {  // no stat needed: the common case in a large folder
            entries.push_back(std::move(e));
            continue;
        }
        if (d->d_type == DT_DIR) continue;
        struct stat st {};
        if (::fstatat(dfd, d->d_name, &st, 0) != 0) {
            e.kind = EntryKind::Failed;
            e.reason = SystemErrorText(errno);
        } else if (S_ISDIR(st.st_mode)) {
            continue;
        } else if (!S_ISREG(st.st_mode)) {
            e.kind = EntryKind::Skipped;
            e.reason = KindText(st.st_mode);
        }
        entries.push_back(std::move(e));
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return entries;
}

}  // namespace tallix
