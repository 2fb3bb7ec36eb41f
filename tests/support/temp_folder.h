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

/// The temporary folder of a test: made by Make, removed with everything in it when the object
/// goes, folders that a test made unreadable or unwritable included.
class TempFolder {
  public:
    TempFolder() = default;
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() { Remove(); }

    /// Makes the folder (see MakeTempFolder); an empty path when that fails.
    const std::filesystem::path& Make(const std::string& prefix) {
        Remove();
        path_ = MakeTempFolder(prefix);
        return path_;
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    void Remove() {
        if (path_.empty()) return;
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto it = fs::recursive_directory_iterator(path_, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_directory(ec) && !it->is_symlink(ec)) {
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
            }
        }
        fs::remove_all(path_, ec);
        path_.clear();
    }

    std::filesystem::path path_;
};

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
