#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/file_system.h"

namespace tallix {

/// The compression that a file's first bytes show: "gzip", "bzip2", "xz" or "zstd"; null for
/// anything else. `head` holds the file's first `size` bytes (6 are enough).
const char* CompressionOf(const std::uint8_t* head, std::size_t size);

/// A FileSystem that reads a compressed file (gzip, bzip2, xz or zstd, known by its first bytes
/// whatever its name) as its decompressed content, a stream of unknown length; any other file
/// reads as the inner file system gives it. One layer is unwrapped: a compressed file inside
/// is content, as zcat gives it. Empty content is an empty file. Data that cannot be
/// decompressed is a read error of the file: "cannot decompress the gzip data: " and the
/// library's reason. Bytes after the end of gzip, bzip2 or zstd data are left out, and the
/// source's Warning() says "trailing garbage after the gzip data ignored" (xz refuses them, as
/// the xz tool does). Thread-safe as far as the inner file system is.
class DecompressingFileSystem final : public FileSystem {
  public:
    explicit DecompressingFileSystem(FileSystem& inner) : inner_(inner) {}
    Result<std::unique_ptr<ByteSource>> OpenForRead(const std::string& path) override;
    Result<std::vector<FolderEntry>> ListFolder(const std::string& path) override {
        return inner_.ListFolder(path);
    }
    Result<std::unique_ptr<ByteSource>> OpenListed(const FolderEntry& entry) override;
    bool OwnDescriptorsForThread() override { return inner_.OwnDescriptorsForThread(); }

  private:
    FileSystem& inner_;
};

/// `source` read through decompression when its first bytes show a compression, as it is
/// otherwise. A source of known length is looked at with ReadAt; a stream is peeked at and its
/// first bytes are given back in order.
Result<std::unique_ptr<ByteSource>> Decompressed(std::unique_ptr<ByteSource> source);

}  // namespace tallix
