/*
 * Keeps files in a map from full path to bytes, fault and open error, and serves them through the
 * FileSystem interface. Opening a file wraps a plain memory reader in a FaultySource, so the
 * reader itself knows nothing of faults. The bytes are shared and constant, so a source that is
 * already open keeps its content when the path is put again.
 */
#include "tests/core/memory_file_system.h"

#include <algorithm>
#include <cstring>

namespace tallix::testing {

namespace {

// The bytes of a file, read plainly; its faults come from the FaultySource around it.
class MemorySource final : public ByteSource {
  public:
    explicit MemorySource(std::shared_ptr<const std::vector<std::uint8_t>> bytes)
        : bytes_(std::move(bytes)) {}

    std::int64_t Length() const override { return static_cast<std::int64_t>(bytes_->size()); }

    Result<std::size_t> Read(std::uint8_t* buffer, std::size_t size) override {
        auto n = ReadAt(buffer, size, position_);
        // The position moves by the number of bytes delivered, so a short read at the end leaves
        // it exactly at the end and the next Read gives 0.
        if (n) position_ += static_cast<std::int64_t>(*n);
        return n;
    }

    Result<std::size_t> ReadAt(std::uint8_t* buffer, std::size_t size,
                               std::int64_t offset) override {
        const auto end = static_cast<std::int64_t>(bytes_->size());
        // This check also keeps end - offset positive below, where a negative value would turn
        // into a huge size. For 10 bytes, a read of 4 at offset 8 gives 2.
        if (offset >= end) return std::size_t{0};
        const auto n = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(size), end - offset));
        std::memcpy(buffer, bytes_->data() + offset, n);
        return n;
    }

  private:
    std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
    std::int64_t position_ = 0;
};

}  // namespace

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

void MemoryFileSystem::Put(const std::string& path, std::vector<std::uint8_t> bytes,
                           FileFault fault) {
    files_[path] = File{
        std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)), std::move(fault), {}};
}

void MemoryFileSystem::Put(const std::string& path, const std::string& bytes, FileFault fault) {
    Put(path, Bytes(bytes), std::move(fault));
}

// The error must not be empty, since OpenForRead takes an empty one to mean that the file opens. A
// refused path still shows up in ListFolder.
void MemoryFileSystem::Refuse(const std::string& path, const std::string& error) {
    files_[path] = File{std::make_shared<const std::vector<std::uint8_t>>(), {}, error};
}

Result<std::unique_ptr<ByteSource>> MemoryFileSystem::OpenForRead(const std::string& path) {
    using R = Result<std::unique_ptr<ByteSource>>;
    // Counted before the lookup, so failed attempts count too.
    ++opens;
    const auto it = files_.find(path);
    if (it == files_.end()) return R::Error("No such file or directory");
    if (!it->second.openError.empty()) return R::Error(it->second.openError);
    // The source is given a pointer to reads, so this object has to outlive the sources it opens.
    return std::unique_ptr<ByteSource>(
        std::make_unique<FaultySource>(std::make_unique<MemorySource>(it->second.bytes),
                                       it->second.fault, std::function<void()>{}, &reads));
}

// Folders exist only as parts of paths, so an unknown folder gives an empty list, not an error.
Result<std::vector<FolderEntry>> MemoryFileSystem::ListFolder(const std::string& path) {
    std::vector<FolderEntry> entries;
    const std::string prefix = path + "/";
    for (const auto& [name, file] : files_) {
        // The slash in the prefix keeps /ab/x out of folder /a, and a further slash after it means
        // a deeper file: /a/x is listed, /a/b/y is not.
        if (name.rfind(prefix, 0) != 0 || name.find('/', prefix.size()) != std::string::npos) {
            continue;
        }
        entries.push_back({name.substr(prefix.size()), name, EntryKind::RegularFile, {}, {}});
    }
    return entries;
}

}  // namespace tallix::testing
