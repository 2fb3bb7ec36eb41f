#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/file_system.h"

namespace tallix {

/// The files a run has met, by identity, so that a file met again under another name (a link,
/// a second path to it) is counted once, at its first name.
class FilesSeen {
  public:
    /// Room for `files` files without growing.
    void Reserve(std::size_t files);
    /// The place (the caller's index) where the file `id` was met first, or -1 when this is the
    /// first time: it is then remembered at `place`.
    std::ptrdiff_t FirstMet(const FileIdentity& id, std::size_t place);

  private:
    // One table of open addressing (24 bytes a file at most 7/8 full, where a map takes about
    // 60): a run over a folder of many small files keeps one per file.
    struct Slot {
        FileIdentity id;
        std::uint64_t place = 0;  // the place + 1; 0 for an empty slot
    };
    static std::size_t Hash(const FileIdentity& id) {
        std::uint64_t h = (id.inode ^ id.device * 0xC2B2AE3D27D4EB4Full) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(h ^ h >> 29);
    }
    void Grow(std::size_t slots);

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

/// Why a file met again is not counted again: "the same file as PATH".
std::string SameFileText(const std::string& firstPath);

}  // namespace tallix
