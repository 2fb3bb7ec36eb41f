/*
 * Cuts a path to its last component, ignoring trailing slashes: "a/b/" gives "b", "/" nothing.
 */
#include "core/file_system.h"

namespace tallix {

std::string BaseName(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    const auto slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

}  // namespace tallix
