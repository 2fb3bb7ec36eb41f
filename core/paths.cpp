/*
 * Splits and joins paths purely as text, by searching for '/', so "." and ".." components stay
 * unresolved.
 */
#include "core/paths.h"

namespace tallix {

std::string BaseName(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    const auto slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    // For "/x" the cut below would leave an empty string.
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    // Must come first: back() on an empty string is undefined.
    if (folder.empty()) return name;
    const bool slash = folder.back() != '/';
    std::string path;
    // The bool adds 0 or 1: "a" and "b" reserve 3.
    path.reserve(folder.size() + slash + name.size());
    path.append(folder);
    if (slash) path.push_back('/');
    path.append(name);
    return path;
}

}  // namespace tallix
