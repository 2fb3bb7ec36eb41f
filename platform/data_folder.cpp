/*
 * Locates shipped data relative to the running executable, not the working directory; an empty
 * string means "not found" until the norm lookup turns it into an error.
 */
#include "platform/data_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "core/paths.h"

namespace tallix {

namespace {

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string DataFolderFor(const std::string& programPath) {
    const std::string dir = FolderOf(programPath);
    for (const char* up : {"../share/tallix", "../../share/tallix"}) {
        const std::string candidate = JoinPath(dir, up);
        if (IsFolder(candidate)) return candidate;
    }
    return {};
}

std::string DataFolder() {
    std::vector<char> buffer(4096);
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink cuts a long path silently and adds no terminator, so a full buffer counts as
    // failure: 4095 bytes is the longest path accepted.
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return {};
    return DataFolderFor(std::string(buffer.data(), static_cast<std::size_t>(n)));
}

Result<std::string> ShippedNormPath(std::string_view language) {
    const std::string folder = DataFolder();
    if (folder.empty()) {
        return Result<std::string>::Error(
            "the shipped norms are missing (no share/tallix beside the program)");
    }
    // Only the folder was checked: "ru" gives ".../norms/ru.json" whether or not that file exists.
    return folder + "/norms/" + std::string(language) + ".json";
}

}  // namespace tallix
