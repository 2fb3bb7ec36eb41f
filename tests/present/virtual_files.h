#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/file_system.h"

namespace tallix::testing {

/// Files that exist only as a length, every byte 'a', in folders of such files; safe for the
/// threads of a run. A gate can hold a run in the middle: reads from `gateAtOffset` on of any file,
/// or the open of file number `gateAtOpen` (1-based) and those after it, wait until OpenGate().
class VirtualFiles final : public FileSystem {
  public:
    void PutFile(const std::string& path, std::int64_t length) { files_[path] = length; }
    /// A folder of `count` files named f00000, f00001, ... of `length` bytes each.
    void PutFolder(const std::string& path, int count, std::int64_t length) {
        std::vector<std::string>& names = folders_[path];
        for (int i = 0; i < count; ++i) {
            std::string name = std::to_string(i);
            name = "f" + std::string(5 - std::min<std::size_t>(5, name.size()), '0') + name;
            files_[path + "/" + name] = length;
            names.push_back(name);
        }
    }

    std::int64_t gateAtOffset = -1;  ///< -1: reads never wait
    int gateAtOpen = 0;              ///< 0: opens never wait

    /// Lets every waiting and later read and open through.
    void OpenGate() {
        {
            std::lock_guard lock(m_);
            open_ = true;
        }
        opened_.notify_all();
    }
    /// True while some read or open waits at the gate.
    bool Held() const { return waiting_.load() > 0; }

    std::atomic<int> opens{0};
    std::atomic<std::int64_t> reads{0};

    Result<std::unique_ptr<ByteSource>> OpenForRead(const std::string& path) override {
        const int n = ++opens;
        if (gateAtOpen > 0 && n >= gateAtOpen) Wait();
        const auto it = files_.find(path);
        if (it == files_.end())
            return Result<std::unique_ptr<ByteSource>>::Error("No such file or directory");
        return std::unique_ptr<ByteSource>(std::make_unique<Source>(*this, it->second));
    }
    Result<std::vector<FolderEntry>> ListFolder(const std::string& path) override {
        const auto it = folders_.find(path);
        if (it == folders_.end())
            return Result<std::vector<FolderEntry>>::Error("No such file or directory");
        std::vector<FolderEntry> entries;
        for (const std::string& name : it->second)
            entries.push_back({name, path + "/" + name, EntryKind::RegularFile, {}, {}});
        return entries;
    }

  private:
    class Source final : public ByteSource {
      public:
        Source(VirtualFiles& fs, std::int64_t length) : fs_(fs), length_(length) {}
        std::int64_t Length() const override { return length_; }
        Result<std::size_t> Read(std::uint8_t* buffer, std::size_t size) override {
            auto n = ReadAt(buffer, size, position_);
            if (n) position_ += static_cast<std::int64_t>(*n);
            return n;
        }
        Result<std::size_t> ReadAt(std::uint8_t* buffer, std::size_t size,
                                   std::int64_t offset) override {
            ++fs_.reads;
            if (fs_.gateAtOffset >= 0 && offset >= fs_.gateAtOffset) fs_.Wait();
            const auto n = static_cast<std::size_t>(
                std::clamp<std::int64_t>(length_ - offset, 0, static_cast<std::int64_t>(size)));
            std::memset(buffer, 'a', n);
            return n;
        }

      private:
        VirtualFiles& fs_;
        std::int64_t length_;
        std::int64_t position_ = 0;
    };

    void Wait() {
        std::unique_lock lock(m_);
        ++waiting_;
        opened_.wait(lock, [this] { return open_; });
        --waiting_;
    }

    std::map<std::string, std::int64_t> files_;  // set before a run, only read during it
    std::map<std::string, std::vector<std::string>> folders_;
    std::mutex m_;
    std::condition_variable opened_;
    bool open_ = false;
    std::atomic<int> waiting_{0};
};

}  // namespace tallix::testing
