#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/file_system.h"

namespace tallix::fuzz {

/// A file held in memory that hands out at most `piece` bytes per read, as a slow device or a
/// pipe-backed file system would.
class MemorySource final : public ByteSource {
  public:
    MemorySource(const std::uint8_t* data, std::size_t size, std::size_t piece)
        : data_(data), size_(size), piece_(std::max<std::size_t>(piece, 1)) {}
    std::int64_t Length() const override { return static_cast<std::int64_t>(size_); }
    Result<std::size_t> Read(std::uint8_t* buffer, std::size_t size) override {
        const std::size_t n = Copy(buffer, size, at_);
        at_ += n;
        return n;
    }
    Result<std::size_t> ReadAt(std::uint8_t* buffer, std::size_t size,
                               std::int64_t offset) override {
        return Copy(buffer, size, static_cast<std::size_t>(offset));
    }

  private:
    std::size_t Copy(std::uint8_t* buffer, std::size_t size, std::size_t from) const {
        if (from >= size_) return 0;
        const std::size_t n = std::min({size, piece_, size_ - from});
        if (n > 0) std::memcpy(buffer, data_ + from, n);
        return n;
    }
    const std::uint8_t* data_;
    std::size_t size_, piece_, at_ = 0;
};

}  // namespace tallix::fuzz
