#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"

namespace tallix {

/// Length() of a stream whose length is known only once it ends (standard input, the content
/// of a compressed file): it is read to its end, and never with ReadAt.
inline constexpr std::int64_t kStreamLength = -1;

/// Which file a source reads: the same device and inode are the same file, whatever its name.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

/// A file opened for sequential reading from its first byte.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    /// The file's length in bytes when it was opened, or kStreamLength.
    virtual std::int64_t Length() const = 0;
    /// The file read, when the source knows it.
    virtual std::optional<FileIdentity> Identity() const { return std::nullopt; }
    /// Whether Length() is the number of bytes the file held when it was opened. False for the
    /// files of pseudo file systems (/proc, /sys), whose lengths are placeholders (0, a page):
    /// such a file, like any that reports length 0, is read to its end.
    virtual bool LengthIsExact() const { return true; }
    /// Reads up to `size` bytes into `buffer` and returns how many were read; 0 means the end of
    /// the file. A failure carries the system's text.
    virtual Result<std::size_t> Read(std::uint8_t* buffer, std::size_t size) = 0;
    /// Reads up to `size` bytes from byte `offset` (0-based) without moving the sequential
    /// position; for counting parts of one file side by side. 0 means the end of the file.
    virtual Result<std::size_t> ReadAt(std::uint8_t* buffer, std::size_t size,
                                       std::int64_t offset) = 0;
    /// Once Read has given 0: what was amiss in a file that was still read to its end (bytes
    /// after the end of its compressed data); empty when nothing was.
    virtual std::string Warning() const { return {}; }
};

/// What a folder entry is, as far as a run is concerned.
enum class EntryKind : std::uint8_t {
    RegularFile,  ///< a regular file, or a symbolic link to one: counted
    Skipped,      ///< a named pipe, socket or device: never opened
    Failed,       ///< its type could not be determined (a dangling link, a denied stat)
};

/// What a file system keeps of a folder it listed so that the folder's files can be opened
/// relative to it (an open handle of the folder, say). Only the file system that made it looks
/// inside.
class ListedFolder {
  public:
    virtual ~ListedFolder() = default;
};

/// One entry lying directly in a folder. Subfolders are not entries.
struct FolderEntry {
    std::string name;  ///< the name without folder, raw bytes
    std::string path;  ///< folder path joined with the name
    EntryKind kind = EntryKind::RegularFile;
    std::string reason;  ///< why a Skipped or Failed entry is not counted
    /// The folder the entry was listed in, when the listing keeps one; none for a path that did
    /// not come from a listing.
    std::shared_ptr<const ListedFolder> folder;
};

/// The file access a run relies on. Implementations report failures with the system's text.
class FileSystem {
  public:
    virtual ~FileSystem() = default;
    /// Opens a regular file for reading. Anything else (missing, a folder, a pipe, no
    /// permission) is an error; a pipe is refused without being opened.
    virtual Result<std::unique_ptr<ByteSource>> OpenForRead(const std::string& path) = 0;
    /// Every entry directly in the folder, subfolders left out, sorted by the bytes of the name.
    virtual Result<std::vector<FolderEntry>> ListFolder(const std::string& path) = 0;
    /// Opens a RegularFile entry: the same result as OpenForRead(entry.path), except that an
    /// entry with a `folder` may be opened relative to it, trusting the listing that it was a
    /// regular file and confirming that only once it is open (still without waiting on a pipe).
    virtual Result<std::unique_ptr<ByteSource>> OpenListed(const FolderEntry& entry) {
        return OpenForRead(entry.path);
    }
};

/// The last component of a path ("a/b/c.txt" gives "c.txt").
std::string BaseName(const std::string& path);

}  // namespace tallix
