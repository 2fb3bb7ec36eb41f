#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tallix {

/// Occurrences of each byte value.
using ByteCounts = std::array<std::uint64_t, 256>;

/// Counts byte values fast and exactly, for any number of calls and any input size.
///
/// The first bytes go into four interleaved 32-bit tables, 16 bytes per step. Once `pairsAfter`
/// bytes have gone in, further calls count pairs of adjacent bytes in one 65536-entry table
/// instead (one increment per two bytes, which is what makes large files fast); the pairs are
/// split back into bytes by Totals. In both modes a step of 16 equal bytes is one addition. Either
/// way the 32-bit counters are folded into 64-bit totals before any could overflow. Each object
/// counts on its own, so several threads may each count a byte range of one file with their own
/// objects.
class ByteHistogram {
  public:
    /// When the counters are folded and when pair counting starts, in bytes since Clear.
    struct Limits {
        std::uint64_t foldAfter = std::uint64_t{1} << 31;  ///< at most 2^32 - 1
        std::uint64_t pairsAfter = std::uint64_t{1} << 19;
    };

    ByteHistogram() : ByteHistogram(Limits{}) {}
    /// Other limits than the defaults: for tests that reach the fold and the pair paths cheaply.
    explicit ByteHistogram(Limits limits);

    /// Forgets everything added so far.
    void Clear();
    /// Adds every byte of data[0..size).
    void Add(const std::uint8_t* data, std::size_t size);
    /// The counts of every byte added since the last Clear.
    ByteCounts Totals() const;
    /// Bytes added since the last Clear.
    std::uint64_t Added() const { return added_; }

  private:
    void AddBytes(const std::uint8_t* data, std::size_t size);
    void AddPairs(const std::uint8_t* data, std::size_t size);
    void FoldInto(ByteCounts& totals) const;
    void Fold();

    Limits limits_;
    alignas(64) std::uint32_t lanes_[4][256];
    std::vector<std::uint32_t> pairs_;  // [second byte << 8 | first byte]; empty until needed
    bool pairsInUse_ = false;           // pairs_ holds counts not yet folded
    ByteCounts folded_{};
    std::uint64_t unfolded_ = 0;  // bytes in lanes_ and pairs_ since the last Fold
    std::uint64_t added_ = 0;
};

/// The plain one-byte-at-a-time count, the reference the fast counter is checked against.
/// Adds to `counts`.
void CountBytesReference(const std::uint8_t* data, std::size_t size, ByteCounts& counts);

}  // namespace tallix
