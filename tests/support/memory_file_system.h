#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/file_system.h"
#include "tests/support/faulty_file_system.h"

namespace tallix::testing {

/// Files held in memory, read plainly: each with its bytes, or only a length whose every byte
/// is 'a' (so that a test may read a terabyte without holding it). A folder lists the files
/// directly in it in name order; one exists when a file lies in it or PutFolder made it. Set up
/// before a run; reading is safe from many threads.
class MemoryFiles final : public FileSystem {
  public:
    void Put(const std::string& path, std::vector<std::uint8_t> bytes) {
        const auto length = static_cast<std::int64_t>(bytes.size());
        files_[path] = {std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)),
                        length};
    }
    void Put(const std::string& path, const std::string& bytes) {
        Put(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    /// A file of `length` bytes 'a'.
    void PutLength(const std::string& path, std::int64_t length) { files_[path] = {{}, length}; }
    /// A folder of `count` files named f00000, f00001, ... of `length` bytes 'a' each.
    void PutFolder(const std::string& path, int count, std::int64_t length) {
        folders_.push_back(path);
        for (int i = 0; i < count; ++i) {
            std::string name = std::to_string(i);
            name = "f" + std::string(5 - std::min<std::size_t>(5, name.size()), '0') + name;
            PutLength(path + "/" + name, length);
        }
    }

    Result<std::unique_ptr<ByteSource>> OpenForRead(const std::string& path) override {
        const auto it = files_.find(path);
        if (it == files_.end()) {
            return Result<std::unique_ptr<ByteSource>>::Error("No such file or directory");
        }
        return std::unique_ptr<ByteSource>(std::make_unique<Source>(it->second));
    }
    Result<std::vector<FolderEntry>> ListFolder(const std::string& path) override {
        const std::string prefix = path + "/";
        std::vector<FolderEntry> entries;
        for (auto it = files_.lower_bound(prefix); it != files_.end(); ++it) {
            const std::string& name = it->first;
            if (name.compare(0, prefix.size(), prefix) != 0) break;
            if (name.find('/', prefix.size()) != std::string::npos) continue;
            entries.push_back({name.substr(prefix.size()), name, EntryKind::RegularFile, {}, {}});
        }
        if (entries.empty() &&
            std::find(folders_.begin(), folders_.end(), path) == folders_.end()) {
            return Result<std::vector<FolderEntry>>::Error("No such file or directory");
        }
        return entries;
    }

  private:
    struct File {
        std::shared_ptr<const std::vector<std::uint8_t>> bytes;  ///< none: every byte is 'a'
        std::int64_t length = 0;
    };

    class Source final : public ByteSource {
      public:
        explicit Source(File file) : file_(std::move(file)) {}
        std::int64_t Length() const override { return file_.length; }
        Result<std::size_t> Read(std::uint8_t* buffer, std::size_t size) override {
            auto n = ReadAt(buffer, size, position_);
            if (n) position_ += static_cast<std::int64_t>(*n);
            return n;
        }
        Result<std::size_t> ReadAt(std::uint8_t* buffer, std::size_t size,
                                   std::int64_t offset) override {
            const auto n = static_cast<std::size_t>(std::clamp<std::int64_t>(
                file_.length - offset, 0, static_cast<std::int64_t>(size)));
            if (file_.bytes) {
                if (n > 0) std::memcpy(buffer, file_.bytes->data() + offset, n);
            } else {
                std::memset(buffer, 'a', n);
            }
            return n;
        }

      private:
        File file_;
        std::int64_t position_ = 0;
    };

    std::map<std::string, File> files_;
    std::vector<std::string> folders_;
};

namespace detail {
// Constructed before the FaultyFileSystem that reads it.
struct HeldMemoryFiles {
    MemoryFiles memory;
};
}  // namespace detail

/// The fault-injecting file system over files of its own held in memory: Put gives a file its
/// bytes (or PutLength, PutFolder only a length of 'a' bytes) and the faults it shows, replacing
/// whatever the path had before, refusal included.
class MemoryFileSystem : private detail::HeldMemoryFiles, public FaultyFileSystem {
  public:
    MemoryFileSystem() : FaultyFileSystem(memory) {}

    void Put(const std::string& path, std::vector<std::uint8_t> bytes, FileFault fault = {}) {
        memory.Put(path, std::move(bytes));
        Mend(path);
        Break(path, std::move(fault));
    }
    void Put(const std::string& path, const std::string& bytes, FileFault fault = {}) {
        Put(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), std::move(fault));
    }
    void PutLength(const std::string& path, std::int64_t length) {
        memory.PutLength(path, length);
        Mend(path);
    }
    void PutFolder(const std::string& path, int count, std::int64_t length) {
        memory.PutFolder(path, count, length);
    }
};

}  // namespace tallix::testing
