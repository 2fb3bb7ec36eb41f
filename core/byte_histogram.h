#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tallix {

/// Occurrences of each byte value.
using ByteCounts = std::array<std::uint64_t, 256>;

/// Counts byte values fast: four interleaved 32-bit tables fed from 32-bit loads, 16 bytes per
/// step, folded into 64-bit totals before any lane could overflow. Exact for any input size.
class ByteHistogram {
public:
    ByteHistogram() { Clear(); }
    void Clear();
    /// Adds every byte of data[0..size).
    void Add(const std::uint8_t* data, std::size_t size);
    /// The counts of every byte added since the last Clear.
    ByteCounts Totals() const;

private:
    void Fold();

    alignas(64) std::uint32_t lanes_[4][256];
    ByteCounts folded_;
    std::uint64_t unfolded_ = 0;  // bytes in lanes_ since the last Fold
};

/// The plain one-byte-at-a-time count, the reference the fast counter is checked against.
void CountBytesReference(const std::uint8_t* data, std::size_t size, ByteCounts& counts);

}  // namespace tallix
