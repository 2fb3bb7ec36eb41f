#pragma once

#include <string>

#include "core/result.h"

namespace tallix {

/// The lock that tells a second running copy of the program from the first. It is an flock on a
/// file: the system releases it when the holding process ends in any way, so a copy that
/// crashed or was killed never leaves it stuck.
class SingleInstanceLock {
  public:
    SingleInstanceLock() = default;
    ~SingleInstanceLock();
    SingleInstanceLock(SingleInstanceLock&& other) noexcept;
    SingleInstanceLock& operator=(SingleInstanceLock&& other) noexcept;
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    /// Tries to take the lock on the file at `path`, creating it (mode 0600) when missing; never
    /// waits. The result holds the lock (held() true), or, when another process holds it, an
    /// object with held() false. An error means the lock file could not be opened (system text),
    /// or that what is there is a link, not a regular file, or belongs to another user: such a
    /// file is never taken for the lock of a running copy.
    static Result<SingleInstanceLock> Acquire(const std::string& path);

    /// Where the lock of program `name` lives: in the first of these folders that only this user
    /// can write (a real folder, not a link, owned by the effective user, writable by no group
    /// and no other user): $XDG_RUNTIME_DIR when it names an absolute folder;
    /// "<sharedTmp>/<name>-<uid>", made with mode 0700 when missing; the user's cache folder
    /// (${XDG_CACHE_HOME:-$HOME/.cache}), made with mode 0700 when missing. The file is
    /// "<name>.lock" in that folder. An error when no folder qualifies (another user may then
    /// have planted one under our name).
    static Result<std::string> DefaultPath(const std::string& name,
                                           const std::string& sharedTmp = "/tmp");

    /// True while this object holds the lock.
    bool held() const { return fd_ >= 0; }

    /// Gives the lock up early (the destructor does the same).
    void Release();

  private:
    explicit SingleInstanceLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace tallix
