#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "core/file_system.h"
#include "core/result.h"

namespace tallix {

/// The whole of a text read as input (a merge's JSON) and which file it was.
struct InputText {
    std::string text;
    /// Device and inode of a regular file, so that a file given twice can be told; none for a
    /// pipe, whose content is its own each time.
    std::optional<FileIdentity> identity;
};

/// Reads the regular file or pipe `path` to its end ("-": standard input, left open). Anything
/// else is refused before it is read, since a device or a folder either never ends or holds no
/// text: "not a regular file or a pipe (a character device)". More than `maxBytes` is refused
/// as soon as it arrives, with kInputTooLarge. Read errors carry the system's text.
Result<InputText> ReadInputText(const std::string& path, std::size_t maxBytes);

/// The error of ReadInputText for an input over its size limit.
inline constexpr const char* kInputTooLarge = "larger than the limit";

}  // namespace tallix
