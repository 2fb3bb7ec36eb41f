#include "report/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <system_error>

namespace tallix {

namespace {

Status ErrorFrom(int err) { return Status::Error(std::generic_category().message(err)); }

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The file that a write to `path` lands in: a symbolic link is replaced by what it points to.
std::string ResolveTarget(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : path;
}

// Creates a new, empty file beside the target; its name is unique to this process and call.
int CreateTemporary(const std::string& folder, std::string& tempPath, int& err) {
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = folder + "/.tallix-" + std::to_string(::getpid()) + "-" +
                   std::to_string(serial.fetch_add(1)) + ".tmp";
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST) break;
    }
    err = errno;
    return -1;
}

int WriteAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

}  // namespace

Status ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
    if (path.empty()) return ErrorFrom(ENOENT);
    const std::string target = ResolveTarget(path);

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists) {
        if (S_ISDIR(old.st_mode)) return ErrorFrom(EISDIR);
        // A device or a pipe is never swapped for a plain file.
        if (!S_ISREG(old.st_mode)) return Status::Error("not a regular file");
        // Writing over a file one may not write is refused, as opening it for writing would be.
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return ErrorFrom(errno);
    } else if (errno != ENOENT) {
        return ErrorFrom(errno);
    }

    std::string tempPath;
    int err = 0;
    const int fd = CreateTemporary(FolderOf(target), tempPath, err);
    if (fd < 0) return ErrorFrom(err);

    err = WriteAll(fd, bytes);
    if (err == 0 && exists) {
        if (::fchmod(fd, old.st_mode & 07777) != 0) err = errno;
        // Keeping the owner only succeeds for a privileged process; a new owner is no failure.
        if (err == 0 && ::fchown(fd, old.st_uid, old.st_gid) != 0) err = 0;
    }
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && ::rename(tempPath.c_str(), target.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(tempPath.c_str());
        return ErrorFrom(err);
    }

    // The rename itself reaches the disk with the folder's metadata.
    const int dfd = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return Status::Ok();
}

}  // namespace tallix
