#include "platform/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <optional>
#include <system_error>
#include <vector>

#include "core/paths.h"
#include "core/system_error.h"
#include "platform/read_to_end.h"

namespace tallix {

namespace {

constexpr int kMaxLinks = 40;  // as many as the kernel follows in one path

Status ErrorFrom(int err) { return SystemError(err); }

std::deque<std::string> Components(const std::string& path) {
    std::deque<std::string> parts;
    std::size_t at = 0;
    while (at < path.size()) {
        const std::size_t slash = std::min(path.find('/', at), path.size());
        if (slash > at) parts.push_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    return parts;
}

Result<std::string> ReadLink(const std::string& path) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (n < 0) return Result<std::string>(ErrorFrom(errno));
        if (static_cast<std::size_t>(n) < buffer.size()) {
            return std::string(buffer.data(), static_cast<std::size_t>(n));
        }
        buffer.resize(buffer.size() * 2);
    }
}

// The file that a write to `path` lands in, every link on the way followed (the kernel's walk,
// redone here so that the rule on links in shared folders holds whatever the system's setting).
// ".." is left for the kernel to take, as it would after the links before it. On a refusal
// `about` names the link.
Status Resolve(const std::string& path, std::string& target, bool& viaLink, std::string& about) {
    std::string done = path.front() == '/' ? "/" : "";
    std::deque<std::string> todo = Components(path);
    int links = 0;
    while (!todo.empty()) {
        const std::string part = std::move(todo.front());
        todo.pop_front();
        if (part == ".") continue;
        std::string next = JoinPath(done, part);
        struct stat link {};
        // A name that is missing or no link is taken as it is; the calls on the target then
        // give the error that belongs to it.
        if (part == ".." || ::lstat(next.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
            done = std::move(next);
            continue;
        }
        if (++links > kMaxLinks) return ErrorFrom(ELOOP);
        struct stat folder {};
        const std::string folderPath = done.empty() ? "." : done;
        if (::stat(folderPath.c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) != 0 &&
            (folder.st_mode & S_IWOTH) != 0 && link.st_uid != ::geteuid() &&
            link.st_uid != folder.st_uid) {
            about = next;
            return Status::Error(kForeignLinkText);
        }
        auto dest = ReadLink(next);
        if (!dest) {
            about = next;
            return dest.status();
        }
        if (dest->empty()) return ErrorFrom(ENOENT);
        if (dest->front() == '/') done = "/";
        const std::deque<std::string> parts = Components(*dest);
        todo.insert(todo.begin(), parts.begin(), parts.end());
    }
    if (done.empty()) done = ".";
    // "name/" stays a request for a folder, which the checks on the target then refuse.
    if (path.back() == '/' && done.back() != '/') done += '/';
    target = std::move(done);
    viaLink = links > 0;
    return Status::Ok();
}

// The temporary file of the replacement in progress, for RemovePendingTemporaryFile.
char gPendingPath[PATH_MAX + 1];
std::atomic<bool> gPending{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void SetPending(const std::string& tempPath) {
    if (tempPath.size() > PATH_MAX) return;
    std::memcpy(gPendingPath, tempPath.c_str(), tempPath.size() + 1);
    gPending.store(true);
}

// Creates a new, empty file beside the target; its name is unique to this process and call.
int CreateTemporary(const std::string& folder, std::string& tempPath, int& err) {
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = folder + "/.tallix-" + std::to_string(::getpid()) + "-" +
                   std::to_string(serial.fetch_add(1)) + ".tmp";
        // The name is published before the file exists, so that no moment leaves it unknown.
        SetPending(tempPath);
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        gPending.store(false);
        if (errno != EEXIST) break;
    }
    err = errno;
    return -1;
}

int WriteAllAt(int fd, std::string_view bytes, off_t offset) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                                   offset + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// While a file is rewritten in place, the signals that end a program wait, so that none of
// them leaves it half old and half new.
class QuitSignalsHeld {
  public:
    QuitSignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&set, sig);
        pthread_sigmask(SIG_BLOCK, &set, &saved_);
    }
    ~QuitSignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
    QuitSignalsHeld(const QuitSignalsHeld&) = delete;
    QuitSignalsHeld& operator=(const QuitSignalsHeld&) = delete;

  private:
    sigset_t saved_;
};

Status WriteInPlace(const std::string& target, std::string_view bytes) {
    bool keepsOld = true;
    int fd = ::open(target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) {
        // A file one may write but not read is still written; its old bytes cannot come back.
        keepsOld = false;
        fd = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    }
    if (fd < 0) return ErrorFrom(errno);
    struct stat st {};
    std::string old;
    int err = ::fstat(fd, &st) != 0 ? errno : 0;
    if (err == 0 && !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Status::Error("not a regular file");
    }
    if (err == 0 && keepsOld) err = ReadToEnd(fd, old);
    // Room for the new bytes first: a disk too full for them leaves the file as it was.
    if (err == 0 && bytes.size() > static_cast<std::size_t>(st.st_size) &&
        ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0 &&
        (errno == ENOSPC || errno == EDQUOT)) {
        err = errno;
    }
    if (err == 0) {
        const QuitSignalsHeld held;
        err = WriteAllAt(fd, bytes, 0);
        if (err == 0 && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) err = errno;
        if (err == 0 && ::fsync(fd) != 0) err = errno;
        if (err != 0 && keepsOld) {
            (void)WriteAllAt(fd, old, 0);
            (void)::ftruncate(fd, static_cast<off_t>(old.size()));
            (void)::fsync(fd);
        }
    }
    if (::close(fd) != 0 && err == 0) err = errno;
    return err == 0 ? Status::Ok() : ErrorFrom(err);
}

// Writes `bytes` to a character device or a pipe, where there is no content to swap, as a
// shell's redirection writes them; nullopt when what `path` opens is something else after all.
std::optional<Status> WriteDirectly(const std::string& path, std::string_view bytes) {
    // Not blocking in the open: a named pipe that nobody reads is an error, not a wait.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENXIO) return Status::Error("nobody reads the pipe");
        return ErrorFrom(errno);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !(S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) {
        ::close(fd);
        return std::nullopt;
    }
    // The writes wait for a slow reader as on any pipe.
    const int flags = ::fcntl(fd, F_GETFL);
    int err = flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ? errno : 0;
    for (std::size_t done = 0; err == 0 && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno != EINTR) err = errno;
            continue;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
    return err == 0 ? Status::Ok() : ErrorFrom(err);
}

Status Replace(const std::string& path, std::string_view bytes, std::string& about) {
    about = path;
    if (path.empty()) return ErrorFrom(ENOENT);
    std::string target;
    bool viaLink = false;
    if (Status resolved = Resolve(path, target, viaLink, about); !resolved) return resolved;
    if (viaLink) about = target;

    // A device or a pipe is written directly, never swapped for a plain file. The kernel's own
    // walk finds it: the links of /proc/self/fd lead to pipes that have no path.
    struct stat direct {};
    if (::stat(path.c_str(), &direct) == 0 &&
        (S_ISCHR(direct.st_mode) || S_ISFIFO(direct.st_mode))) {
        about = path;
        if (std::optional<Status> written = WriteDirectly(path, bytes)) return *written;
    }

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists) {
        if (S_ISDIR(old.st_mode)) return ErrorFrom(EISDIR);
        // A socket or a block device is never swapped for a plain file.
        if (!S_ISREG(old.st_mode)) return Status::Error("not a regular file");
        // Writing over a file one may not write is refused, as opening it for writing would be.
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return ErrorFrom(errno);
    } else if (errno != ENOENT) {
        return ErrorFrom(errno);
    }

    const std::string folder = FolderOf(target);
    std::string tempPath;
    int err = 0;
    const int fd = CreateTemporary(folder, tempPath, err);
    if (fd < 0) {
        if (exists) return WriteInPlace(target, bytes);
        about = folder;
        return ErrorFrom(err);
    }

    err = WriteAllAt(fd, bytes, 0);
    if (err == 0 && exists) {
        if (::fchmod(fd, old.st_mode & 07777) != 0) err = errno;
        // Keeping the owner only succeeds for a privileged process; a new owner is no failure.
        if (err == 0 && ::fchown(fd, old.st_uid, old.st_gid) != 0) err = 0;
    }
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && ::rename(tempPath.c_str(), target.c_str()) != 0) err = errno;
    if (err != 0) ::unlink(tempPath.c_str());
    gPending.store(false);
    if (err != 0) return ErrorFrom(err);

    // The rename itself reaches the disk with the folder's metadata.
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return Status::Ok();
}

}  // namespace

Status ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                             std::string* errorPath) {
    std::string about;
    Status s = Replace(path, bytes, about);
    if (!s && errorPath != nullptr) *errorPath = std::move(about);
    return s;
}

void RemovePendingTemporaryFile() noexcept {
    if (gPending.exchange(false)) ::unlink(gPendingPath);
}

}  // namespace tallix
