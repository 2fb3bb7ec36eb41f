#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/file_system.h"
#include "core/paths.h"
#include "core/system_error.h"
#include "platform/folder_walk.h"

namespace tallix {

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
    /// unshare(CLONE_FILES). Every descriptor OpenListed relies on (the listed folders) is open
    /// before a run starts its threads.
    bool OwnDescriptorsForThread() override;
    /// The files of a folder as ListFolder gives them and, with `options.recursive`, those of
    /// its subfolders, depth first, each real folder entered once; links to folders are never
    /// followed. The filter sees every path relative to `path`. A subfolder that cannot be
    /// listed becomes a Failed entry; only `path` itself failing is an error.
    Result<TreeListing> ListTree(const std::string& path, const TreeOptions& options);
};

/// The entries of an open folder (the descriptor stays open) as ListFolder takes them, sorted
/// by name. Subfolders are left out unless `subs`, and then marked as subfolders or links to
/// them.
Result<FolderListing> ReadListing(int dfd, bool subs);

/// The entry of standard input in a run, given as `path`: "-" (named "-"), or a path such as
/// "/dev/stdin" for which IsStandardInput holds (named by its last component). PosixFileSystem
/// opens it as a stream of what arrives (Length kStreamLength), without closing standard input.
/// It can be read once.
FolderEntry StandardInputEntry(const std::string& path);

/// Whether `path` names what standard input reads and that is not a regular file (a pipe given
/// as /dev/stdin, say): such a path is read as standard input, since opening it anew would wait
/// for a writer or find nothing.
bool IsStandardInput(const std::string& path);

}  // namespace tallix
