#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace tallix {

/// A byte buffer that starts on a page boundary. The kernel copies file data into it much faster
/// than into one at an odd offset (a heap block of 128 KiB starts 16 bytes into a page), which
/// shows on a cached file read at memory speed.
class AlignedBuffer {
  public:
    static constexpr std::size_t kAlignment = 4096;

    AlignedBuffer() = default;
    explicit AlignedBuffer(std::size_t size)
        : data_(static_cast<std::uint8_t*>(::operator new[](size, std::align_val_t{kAlignment}))),
          size_(size) {}

    std::uint8_t* data() { return data_.get(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

  private:
    struct Free {
        void operator()(std::uint8_t* p) const {
            ::operator delete[](p, std::align_val_t{kAlignment});
        }
    };
    std::unique_ptr<std::uint8_t[], Free> data_;
    std::size_t size_ = 0;
};

}  // namespace tallix
