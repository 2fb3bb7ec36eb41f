#include "core/byte_histogram.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tallix {

namespace {
constexpr std::size_t kPairEntries = std::size_t{1} << 16;

inline std::uint64_t Load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
// The first byte in memory is the low byte of the loaded word on the hosts this runs on.
static_assert(std::endian::native == std::endian::little, "pair indexes assume little endian");

// Whether the 16 bytes of the two words are one byte repeated. Such runs (spaces, zeros, a sparse
// file's holes) would send every increment of a step to the same counter, one after the other;
// a whole step is then one addition instead. Text almost never has them, so the branch costs
// little there: the words rarely even agree.
inline bool OneByteRun(std::uint64_t a, std::uint64_t b) { return a == b && a == std::rotl(a, 8); }
}  // namespace

ByteHistogram::ByteHistogram(Limits limits) : limits_(limits) {
    limits_.foldAfter = std::clamp<std::uint64_t>(limits_.foldAfter, 1, 0xFFFFFFFFu);
    Clear();
}

void ByteHistogram::Clear() {
    std::memset(lanes_, 0, sizeof lanes_);
    if (pairsInUse_) std::fill(pairs_.begin(), pairs_.end(), 0u);
    pairsInUse_ = false;
    folded_.fill(0);
    unfolded_ = 0;
    added_ = 0;
}

void ByteHistogram::FoldInto(ByteCounts& totals) const {
    // The four lanes together hold at most the bytes added since the last fold, at most 2^32 - 1:
    // their sum is made in 32 bits, and widened once.
    for (int b = 0; b < 256; ++b) {
        const std::uint32_t sum = lanes_[0][b] + lanes_[1][b] + lanes_[2][b] + lanes_[3][b];
        totals[b] += sum;
    }
    if (!pairsInUse_) return;
    // Entry (second << 8 | first) counts one first byte and one second byte.
    for (std::size_t second = 0; second < 256; ++second) {
        const std::uint32_t* row = pairs_.data() + (second << 8);
        std::uint64_t rowSum = 0;
        for (std::size_t first = 0; first < 256; ++first) {
            totals[first] += row[first];
            rowSum += row[first];
        }
        totals[second] += rowSum;
    }
}

void ByteHistogram::Fold() {
    FoldInto(folded_);
    std::memset(lanes_, 0, sizeof lanes_);
    if (pairsInUse_) std::fill(pairs_.begin(), pairs_.end(), 0u);
    pairsInUse_ = false;
    unfolded_ = 0;
}

void ByteHistogram::AddBytes(const std::uint8_t* p, std::size_t size) {
    std::uint32_t* const l0 = lanes_[0];
    std::uint32_t* const l1 = lanes_[1];
    std::uint32_t* const l2 = lanes_[2];
    std::uint32_t* const l3 = lanes_[3];
    const std::uint8_t* const end16 = p + (size & ~std::size_t{15});
    for (; p != end16; p += 16) {
        const std::uint64_t a = Load64(p), b = Load64(p + 8);
        if (OneByteRun(a, b)) {
            l0[a & 0xFF] += 16;
            continue;
        }
        const auto w0 = static_cast<std::uint32_t>(a), w1 = static_cast<std::uint32_t>(a >> 32),
                   w2 = static_cast<std::uint32_t>(b), w3 = static_cast<std::uint32_t>(b >> 32);
        ++l0[w0 & 0xFF];
        ++l1[(w0 >> 8) & 0xFF];
        ++l2[(w0 >> 16) & 0xFF];
        ++l3[w0 >> 24];
        ++l0[w1 & 0xFF];
        ++l1[(w1 >> 8) & 0xFF];
        ++l2[(w1 >> 16) & 0xFF];
        ++l3[w1 >> 24];
        ++l0[w2 & 0xFF];
        ++l1[(w2 >> 8) & 0xFF];
        ++l2[(w2 >> 16) & 0xFF];
        ++l3[w2 >> 24];
        ++l0[w3 & 0xFF];
        ++l1[(w3 >> 8) & 0xFF];
        ++l2[(w3 >> 16) & 0xFF];
        ++l3[w3 >> 24];
    }
    for (const std::uint8_t* const end = end16 + (size & 15); p != end; ++p) ++l0[*p];
}

void ByteHistogram::AddPairs(const std::uint8_t* p, std::size_t size) {
    if (size < 2) {
        if (size == 1) ++lanes_[0][*p];
        return;
    }
    if (pairs_.empty()) pairs_.assign(kPairEntries, 0u);
    pairsInUse_ = true;
    std::uint32_t* const t = pairs_.data();
    const std::uint8_t* const end16 = p + (size & ~std::size_t{15});
    for (; p != end16; p += 16) {
        const std::uint64_t a = Load64(p), b = Load64(p + 8);
        if (OneByteRun(a, b)) {
            t[a & 0xFFFF] += 8;
            continue;
        }
        ++t[a & 0xFFFF];
        ++t[(a >> 16) & 0xFFFF];
        ++t[(a >> 32) & 0xFFFF];
        ++t[a >> 48];
        ++t[b & 0xFFFF];
        ++t[(b >> 16) & 0xFFFF];
        ++t[(b >> 32) & 0xFFFF];
        ++t[b >> 48];
    }
    const std::uint8_t* const end = end16 + (size & 15);
    for (; end - p >= 2; p += 2) ++t[p[0] | (p[1] << 8)];
    if (p != end) ++lanes_[0][*p];
}

void ByteHistogram::Add(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        std::size_t chunk = size;
        const std::uint64_t room = limits_.foldAfter - unfolded_;
        if (chunk > room) chunk = static_cast<std::size_t>(room);
        if (added_ < limits_.pairsAfter) {
            const std::uint64_t bytesLeft = limits_.pairsAfter - added_;
            if (chunk > bytesLeft) chunk = static_cast<std::size_t>(bytesLeft);
            AddBytes(data, chunk);
        } else {
            AddPairs(data, chunk);
        }
        unfolded_ += chunk;
        added_ += chunk;
        data += chunk;
        size -= chunk;
        if (unfolded_ >= limits_.foldAfter) Fold();
    }
}

ByteCounts ByteHistogram::Totals() const {
    ByteCounts t = folded_;
    FoldInto(t);
    return t;
}

void CountBytesReference(const std::uint8_t* data, std::size_t size, ByteCounts& counts) {
    for (std::size_t i = 0; i < size; ++i) ++counts[data[i]];
}

}  // namespace tallix
