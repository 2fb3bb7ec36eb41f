#pragma once

#include <string>

#include "core/file_system.h"

namespace tallix {

/// The system's text for an errno value ("No such file or directory", ...).
std::string SystemErrorText(int err);

/// File access over POSIX calls: plain reads, no mmap. Paths are raw bytes, so names that are
/// not valid UTF-8 are listed and opened like any other.
class PosixFileSystem final : public FileSystem {
public:
    /// Refuses anything that is not a regular file after following links, without opening it
    /// in a way that could block (a named pipe is never waited on).
    Result<std::unique_ptr<ByteSource>> OpenForRead(const std::string& path) override;
    /// Regular files and links to them are RegularFile; pipes, sockets and devices Skipped;
    /// entries whose type cannot be read (dangling links) Failed; folders left out.
    Result<std::vector<FolderEntry>> ListFolder(const std::string& path) override;
};

/// Joins a folder and a name with one slash.
std::string JoinPath(const std::string& folder, const std::string& name);

}  // namespace tallix
