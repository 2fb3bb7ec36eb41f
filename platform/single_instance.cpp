#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "core/paths.h"
#include "core/system_error.h"
#include "platform/private_folder.h"

namespace tallix {

namespace {

// `folder` made private to the user when missing; true when it then qualifies.
bool PrivateFolder(const std::string& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return OnlyUserCanWrite(folder);
}

}  // namespace

SingleInstanceLock::~SingleInstanceLock() { Release(); }

SingleInstanceLock::SingleInstanceLock(SingleInstanceLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)) {}

SingleInstanceLock& SingleInstanceLock::operator=(SingleInstanceLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void SingleInstanceLock::Release() {
    if (fd_ >= 0) ::close(fd_);  // closing the only descriptor drops the flock
    fd_ = -1;
}

Result<SingleInstanceLock> SingleInstanceLock::Acquire(const std::string& path) {
    // O_NOFOLLOW: in a shared /tmp another user could plant a link under our name;
    // O_NONBLOCK: nor may a pipe planted there keep us waiting.
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return Result<SingleInstanceLock>::Error(SystemErrorText(errno));
    // Another user's file under our name must not decide whether we may start.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return Result<SingleInstanceLock>::Error(
            "the lock file is not a regular file of this user");
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) return SingleInstanceLock(fd);
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return SingleInstanceLock();
    return Result<SingleInstanceLock>::Error(SystemErrorText(err));
}

Result<std::string> SingleInstanceLock::DefaultPath(const std::string& name,
                                                    const std::string& sharedTmp) {
    const std::string file = name + ".lock";
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/' && OnlyUserCanWrite(runtime)) {
        return JoinPath(runtime, file);
    }
    const std::string tmp = JoinPath(sharedTmp, name + "-" + std::to_string(::geteuid()));
    if (PrivateFolder(tmp)) return JoinPath(tmp, file);
    std::string cache;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg != nullptr && xdg[0] == '/') {
        cache = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        cache = JoinPath(home, ".cache");
    }
    if (!cache.empty() && PrivateFolder(cache)) return JoinPath(cache, file);
    return Result<std::string>::Error("no folder that only this user can write for the lock");
}

}  // namespace tallix
