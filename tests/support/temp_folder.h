#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tallix::testing {

/// Makes a new empty folder named `prefix` plus a unique suffix under the system's temporary
/// folder; an empty path when that fails.
inline std::filesystem::path MakeTempFolder(const std::string& prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(tmpl.data()) == nullptr) return {};
    return tmpl;
}

/// Root reads every file, so a test of an unreadable file drops to the user "nobody" (65534)
/// while this object lives, when the process runs as root. Become() is false when dropping fails.
class AsUnprivilegedUser {
  public:
    AsUnprivilegedUser() = default;
    AsUnprivilegedUser(const AsUnprivilegedUser&) = delete;
    AsUnprivilegedUser& operator=(const AsUnprivilegedUser&) = delete;
    ~AsUnprivilegedUser() {
        if (active_ && ::seteuid(0) != 0) std::abort();
    }
    static constexpr uid_t kNobody = 65534;
    /// Drops to "nobody" when running as root; true when the process is now unprivileged.
    bool Become() {
        if (::geteuid() != 0) return true;
        active_ = ::seteuid(kNobody) == 0;
        return active_;
    }
    bool Active() const { return active_; }

  private:
    bool active_ = false;
};

}  // namespace tallix::testing
