#include "core/files_seen.h"

namespace tallix {

std::ptrdiff_t FilesSeen::FirstMet(const FileIdentity& id, std::size_t place) {
    const auto [it, inserted] = first_.try_emplace(id, place);
    return inserted ? -1 : static_cast<std::ptrdiff_t>(it->second);
}

std::string SameFileText(const std::string& firstPath) { return "the same file as " + firstPath; }

}  // namespace tallix
