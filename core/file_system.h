#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/file_record.h"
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

/// One entry lying directly in a folder, or below it in a listed tree; subfolders are not
/// entries. Its record is the one the run fills in (FileRecord): `name` without folder, or
/// relative to the folder listed; the path that of the folder joined with the name, or its own
/// for a path that did not come from a listing.
using FolderEntry = FileRecord;

/// The file access a run relies on. Implementations report failures with the system's text.
class FileSystem {
  public:
    virtual ~FileSystem() = default;
    /// Opens a regular file for reading. Anything else (missing, a folder, a pipe, no
    /// permission) is an error; a pipe is refused without being opened.
    virtual Result<std::unique_ptr<ByteSource>> OpenForRead(const std::string& path) = 0;
    /// Every entry directly in the folder, subfolders left out, sorted by the bytes of the name.
    virtual Result<std::vector<FolderEntry>> ListFolder(const std::string& path) = 0;
    /// Opens a RegularFile entry: the same result as OpenForRead(entry.path()), except that an
    /// entry with a `folder` may be opened relative to it, trusting the listing that it was a
    /// regular file and confirming that only once it is open (still without waiting on a pipe).
    virtual Result<std::unique_ptr<ByteSource>> OpenListed(const FolderEntry& entry) {
        return OpenForRead(entry.path());
    }
    /// Called first on a thread that a run starts to read files, and that ends with the run:
    /// gives the thread a table of open files of its own where the system has one, since every
    /// open and close in the table that all threads share takes its lock. True when it did: the
    /// thread then still uses what was open before, but what it opens no other thread can read,
    /// so another thread reads the same file through OpenListed of its own.
    virtual bool OwnDescriptorsForThread() { return false; }
};

/// The last component of a path ("a/b/c.txt" gives "c.txt").
std::string BaseName(const std::string& path);

}  // namespace tallix
