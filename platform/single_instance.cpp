#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "platform/posix_file_system.h"

namespace tallix {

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
    // O_NOFOLLOW: in a shared /tmp another user could plant a link under our name.
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return Result<SingleInstanceLock>::Error(SystemErrorText(errno));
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

std::string SingleInstanceLock::DefaultPath(const std::string& name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') return JoinPath(runtime, name + ".lock");
    return "/tmp/" + name + "-" + std::to_string(::getuid()) + ".lock";
}

}  // namespace tallix
