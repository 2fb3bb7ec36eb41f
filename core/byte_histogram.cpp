#include "core/byte_histogram.h"

#include <cstring>

namespace tallix {

namespace {
// A lane takes at most a quarter of a 16-byte step plus the tail; folding once this many bytes
// have gone in keeps every 32-bit lane far from overflow.
constexpr std::uint64_t kFoldAfter = std::uint64_t{1} << 31;
}  // namespace

void ByteHistogram::Clear() {
    std::memset(lanes_, 0, sizeof lanes_);
    folded_.fill(0);
    unfolded_ = 0;
}

void ByteHistogram::Fold() {
    for (int b = 0; b < 256; ++b) {
        folded_[b] += std::uint64_t{lanes_[0][b]} + lanes_[1][b] + lanes_[2][b] + lanes_[3][b];
    }
    std::memset(lanes_, 0, sizeof lanes_);
    unfolded_ = 0;
}

void ByteHistogram::Add(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        std::size_t chunk = size;
        if (chunk > kFoldAfter - unfolded_) chunk = static_cast<std::size_t>(kFoldAfter - unfolded_);
        const std::uint8_t* p = data;
        const std::uint8_t* const end16 = data + (chunk & ~std::size_t{15});
        std::uint32_t* const l0 = lanes_[0];
        std::uint32_t* const l1 = lanes_[1];
        std::uint32_t* const l2 = lanes_[2];
        std::uint32_t* const l3 = lanes_[3];
        while (p != end16) {
            std::uint32_t w[4];
            std::memcpy(w, p, 16);
            for (std::uint32_t v : w) {
                ++l0[v & 0xFF];
                ++l1[(v >> 8) & 0xFF];
                ++l2[(v >> 16) & 0xFF];
                ++l3[v >> 24];
            }
            p += 16;
        }
        for (const std::uint8_t* const end = data + chunk; p != end; ++p) ++l0[*p];
        unfolded_ += chunk;
        data += chunk;
        size -= chunk;
        if (unfolded_ >= kFoldAfter) Fold();
    }
}

ByteCounts ByteHistogram::Totals() const {
    ByteCounts t = folded_;
    for (int b = 0; b < 256; ++b) {
        t[b] += std::uint64_t{lanes_[0][b]} + lanes_[1][b] + lanes_[2][b] + lanes_[3][b];
    }
    return t;
}

void CountBytesReference(const std::uint8_t* data, std::size_t size, ByteCounts& counts) {
    for (std::size_t i = 0; i < size; ++i) ++counts[data[i]];
}

}  // namespace tallix
