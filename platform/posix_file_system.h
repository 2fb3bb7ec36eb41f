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
    /// entries whose type cannot be read (dangling links) Failed; folders left out. The entries
    /// keep the folder open (it is closed with the last of them) for OpenListed.
    Result<std::vector<FolderEntry>> ListFolder(const std::string& path) override;
    /// Opens an entry of ListFolder by its name relative to the folder, with no stat before:
    /// the file is opened without waiting and refused afterwards if it is no longer a regular
    /// file. An entry without a folder of this file system goes through OpenForRead.
    Result<std::unique_ptr<ByteSource>> OpenListed(const FolderEntry& entry) override;
};

/// Joins a folder and a name with one slash.
std::string JoinPath(const std::string& folder, const std::string& name);

}  // namespace tallix
