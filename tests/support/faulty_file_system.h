#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "core/file_system.h"

namespace tallix::testing {

/// How a file misbehaves under FaultyFileSystem.
struct FileFault {
    std::int64_t failReadAt = -1;  ///< a read that would pass this offset fails with readError
    std::string readError = "Input/output error";
    std::int64_t shrinkTo = -1;       ///< reads end here although Length() says more
    std::int64_t claimedLength = -1;  ///< Length() reports this instead of the real size: less
                                      ///< is a file that grew after it was opened
    bool lengthIsHint = false;        ///< LengthIsExact() is false, as on /proc or /sys
    std::size_t maxReadSize = 0;      ///< when not 0, no read returns more than this
    bool outOfMemory = false;         ///< opening the file throws std::bad_alloc
};

/// Called before a read with the offset it starts at and the size it asks for.
using ReadHook = std::function<void(std::int64_t offset, std::size_t size)>;

/// A file that misbehaves as its FileFault says, over the file it wraps. Optionally calls a hook
/// before every read.
class FaultySource final : public ByteSource {
  public:
    FaultySource(std::unique_ptr<ByteSource> inner, FileFault fault, ReadHook beforeRead = {})
        : inner_(std::move(inner)), fault_(std::move(fault)), beforeRead_(std::move(beforeRead)) {}
    ~FaultySource() override {
        inner_.reset();
        if (onClose) onClose();
    }
    FaultySource(const FaultySource&) = delete;
    FaultySource& operator=(const FaultySource&) = delete;

    /// Called once the file is closed, when set.
    std::function<void()> onClose;

    std::int64_t Length() const override {
        return fault_.claimedLength >= 0 ? fault_.claimedLength : inner_->Length();
    }
    std::optional<FileIdentity> Identity() const override { return inner_->Identity(); }
    bool LengthIsExact() const override { return !fault_.lengthIsHint && inner_->LengthIsExact(); }
    Result<std::size_t> Read(std::uint8_t* buffer, std::size_t size) override {
        auto n = Fetch(buffer, size, position_,
                       [this](std::uint8_t* b, std::size_t s) { return inner_->Read(b, s); });
        if (n) position_ += static_cast<std::int64_t>(*n);
        return n;
    }
    Result<std::size_t> ReadAt(std::uint8_t* buffer, std::size_t size,
                               std::int64_t offset) override {
        return Fetch(buffer, size, offset, [this, offset](std::uint8_t* b, std::size_t s) {
            return inner_->ReadAt(b, s, offset);
        });
    }

  private:
    template <typename ReadFn>
    Result<std::size_t> Fetch(std::uint8_t* buffer, std::size_t size, std::int64_t offset,
                              ReadFn read) {
        if (beforeRead_) beforeRead_(offset, size);
        if (fault_.maxReadSize != 0) size = std::min(size, fault_.maxReadSize);
        if (fault_.failReadAt >= 0 &&
            offset + static_cast<std::int64_t>(size) > fault_.failReadAt) {
            return Result<std::size_t>::Error(fault_.readError);
        }
        if (fault_.shrinkTo >= 0) {
            if (offset >= fault_.shrinkTo) return std::size_t{0};
            size = static_cast<std::size_t>(
                std::min<std::int64_t>(static_cast<std::int64_t>(size), fault_.shrinkTo - offset));
        }
        return read(buffer, size);
    }

    std::unique_ptr<ByteSource> inner_;
    FileFault fault_;
    ReadHook beforeRead_;
    std::int64_t position_ = 0;
};

/// The tests' one fault-injecting file system: the files of another file system, some of which
/// misbehave (Break) or cannot be opened (Refuse), with hooks before every open and every read;
/// counts the opens of every path, and may allow only so many files open at once
/// (LimitOpenFiles). Faults and hooks are set before a run; opening is safe from many threads,
/// and so must the hooks be when a run reads on several. MemoryFileSystem is one over files
/// held in memory.
class FaultyFileSystem : public FileSystem {
  public:
    explicit FaultyFileSystem(FileSystem& inner) : inner_(inner) {}

    void Break(const std::string& path, FileFault fault) { faults_[path] = std::move(fault); }
    void Refuse(const std::string& path, const std::string& error) { refused_[path] = error; }
    /// The file at `path` behaves again: no fault, no refusal.
    void Mend(const std::string& path) {
        faults_.erase(path);
        refused_.erase(path);
    }
    /// From now on every open of `path` after the next fails with `error`, or opens the file at
    /// `other` instead when `error` is empty, as when the file was renamed or replaced meanwhile.
    void AfterFirstOpen(const std::string& path, const std::string& error,
                        const std::string& other = {}) {
        later_[path] = {error, other, false};
    }
    /// An open beyond `n` files open at once fails for want of a descriptor, as under a lowered
    /// RLIMIT_NOFILE; -1: no limit.
    void LimitOpenFiles(int n) { limit_ = n; }
    /// Called before every open, with the path, when set.
    std::function<void(const std::string& path)> beforeOpen;
    /// Called before every read of every file, when set.
    ReadHook beforeRead;

    Result<std::unique_ptr<ByteSource>> OpenForRead(const std::string& path) override {
        using R = Result<std::unique_ptr<ByteSource>>;
        if (beforeOpen) beforeOpen(path);
        const bool limited = limit_ >= 0;
        const Later* later = nullptr;
        {
            std::lock_guard lock(m_);
            if (limited) {
                if (open_ >= limit_) return R(Status::NoDescriptor("Too many open files"));
                ++open_;  // taken now, given back below unless the file opens
            }
            ++opens_[path];
            if (const auto l = later_.find(path); l != later_.end()) {
                if (l->second.opened) later = &l->second;
                l->second.opened = true;
            }
        }
        if (later) {
            if (limited) {
                std::lock_guard lock(m_);
                --open_;
            }
            if (!later->error.empty()) return R::Error(later->error);
            return inner_.OpenForRead(later->other);
        }
        auto unlimited = [&] {
            if (!limited) return;
            std::lock_guard lock(m_);
            --open_;
        };
        if (const auto r = refused_.find(path); r != refused_.end()) {
            unlimited();
            return R::Error(r->second);
        }
        const auto it = faults_.find(path);
        if (it != faults_.end() && it->second.outOfMemory) {
            unlimited();
            throw std::bad_alloc();
        }
        auto opened = inner_.OpenForRead(path);
        if (!opened) unlimited();
        if (!opened || (it == faults_.end() && !beforeRead && !limited)) return opened;
        auto source = std::make_unique<FaultySource>(
            std::move(*opened), it == faults_.end() ? FileFault{} : it->second, beforeRead);
        if (limited) {
            source->onClose = [this] {
                std::lock_guard lock(m_);
                --open_;
            };
        }
        return std::unique_ptr<ByteSource>(std::move(source));
    }
    Result<std::vector<FolderEntry>> ListFolder(const std::string& path) override {
        return inner_.ListFolder(path);
    }
    bool OwnDescriptorsForThread() override { return inner_.OwnDescriptorsForThread(); }
    /// How often each path was asked for, refused opens included.
    std::map<std::string, int> Opens() {
        std::lock_guard lock(m_);
        return opens_;
    }

  private:
    FileSystem& inner_;
    std::map<std::string, FileFault> faults_;
    std::map<std::string, std::string> refused_;
    struct Later {
        std::string error;
        std::string other;
        bool opened = false;  // the first open is done
    };
    std::map<std::string, Later> later_;
    std::mutex m_;
    std::map<std::string, int> opens_;
    int limit_ = -1;
    int open_ = 0;  // files open now, counted while there is a limit
};

}  // namespace tallix::testing
