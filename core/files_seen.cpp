#include "core/files_seen.h"

namespace tallix {

const std::string* FilesSeen::FirstMet(const FileIdentity& id, const std::string& path) {
    const auto [it, inserted] = first_.try_emplace(id, path);
    return inserted ? nullptr : &it->second;
}

std::string SameFileText(const std::string& firstPath) { return "the same file as " + firstPath; }

}  // namespace tallix
