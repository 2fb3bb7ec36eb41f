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
    /// object with held() false. An error means the lock file could not be opened (system text).
    static Result<SingleInstanceLock> Acquire(const std::string& path);

    /// Where the lock of program `name` lives: "$XDG_RUNTIME_DIR/<name>.lock" when that
    /// variable names an absolute folder, otherwise "/tmp/<name>-<uid>.lock".
    static std::string DefaultPath(const std::string& name);

    /// True while this object holds the lock.
    bool held() const { return fd_ >= 0; }

    /// Gives the lock up early (the destructor does the same).
    void Release();

private:
    explicit SingleInstanceLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace tallix
