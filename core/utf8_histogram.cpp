#include "core/utf8_histogram.h"

#include <algorithm>

#include "core/utf8_pack.h"

namespace tallix {

namespace {
// Bytes packed per round; the rounds run through the byte counter.
constexpr std::size_t kRound = 16384;
}  // namespace

void Utf8Histogram::Clear() {
    bytes_.Clear();
    added_ = 0;
    continuations_ = 0;
    last_ = 0;
}

void Utf8Histogram::Add(const std::uint8_t* data, std::size_t size) {
    // The byte counter sees Utf8Codes, most of the zeros left out: about one byte per character
    // rather than one per UTF-8 byte. Totals turns the codes into cp1251 bytes.
    alignas(16) std::uint8_t packed[kRound];
    while (size > 0) {
        const std::size_t n = std::min(size, kRound);
        bytes_.Add(packed, PackUtf8Codes(data, n, last_, packed, continuations_));
        last_ = data[n - 1];
        added_ += n;
        data += n;
        size -= n;
    }
}

ByteCounts Utf8Histogram::Totals() const {
    const ByteCounts codes = bytes_.Totals();
    ByteCounts totals{};
    std::uint64_t counted = 0;
    for (int code = 1; code < 256; ++code) {
        if (const std::uint8_t b = Utf8CodeToCp1251(static_cast<std::uint8_t>(code))) {
            totals[b] += codes[code];
            counted += codes[code];
        }
    }
    // Every character without a cp1251 byte, each by its first byte.
    totals[0] = added_ - continuations_ - counted;
    return totals;
}

}  // namespace tallix
