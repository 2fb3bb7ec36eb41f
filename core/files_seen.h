#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

#include "core/file_system.h"

namespace tallix {

/// The files a run has met, by identity, so that a file met again under another name (a link,
/// a second path to it) is counted once, at its first name.
class FilesSeen {
  public:
    /// Room for `files` files without growing.
    void Reserve(std::size_t files) { first_.reserve(files); }
    /// The place (the caller's index) where the file `id` was met first, or -1 when this is the
    /// first time: it is then remembered at `place`.
    std::ptrdiff_t FirstMet(const FileIdentity& id, std::size_t place);

  private:
    struct Hash {
        std::size_t operator()(const FileIdentity& id) const {
            return std::hash<std::uint64_t>()(id.inode * 0x9E3779B97F4A7C15ull ^ id.device);
        }
    };
    std::unordered_map<FileIdentity, std::size_t, Hash> first_;
};

/// Why a file met again is not counted again: "the same file as PATH".
std::string SameFileText(const std::string& firstPath);

}  // namespace tallix
