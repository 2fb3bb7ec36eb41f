#include "core/detection.h"

#include <array>
#include <vector>

#include "core/utf8.h"

namespace tallix {

namespace {
// All ones at the bytes that are Dos hits (dos true) or Win hits (false), 0 elsewhere.
constexpr std::array<std::uint64_t, 256> MakeHits(bool dos) {
    std::array<std::uint64_t, 256> v{};
    auto mark = [&v](int from, int to) {
        for (int b = from; b <= to; ++b) v[static_cast<std::size_t>(b)] = ~std::uint64_t{0};
    };
    if (dos) {
        mark(128, 175);
        return v;
    }
    mark(192, 199);
    mark(202, 204);
    mark(206, 223);
    mark(242, 255);
    mark(184, 184);
    return v;
}
constexpr std::array<std::uint64_t, 256> kDosHits = MakeHits(true);
constexpr std::array<std::uint64_t, 256> kWinHits = MakeHits(false);
}  // namespace

bool IsDosCounts(const ByteCounts& sampleCounts) {
    // Masks rather than a multiplication by the vote: the sums go 2 counts a step.
    std::uint64_t dos = 0, win = 0;
    for (std::size_t b = 128; b < 256; ++b) {
        dos += sampleCounts[b] & kDosHits[b];
        win += sampleCounts[b] & kWinHits[b];
    }
    return dos >= win;
}

bool IsUtf8Sample(const std::uint8_t* data, std::size_t size) {
    if (size > kDetectionSample) size = kDetectionSample;
    bool multiByte = false;
    for (std::size_t i = 0; i < size;) {
        if (data[i] < 0x80) {
            ++i;
            continue;
        }
        const int length = Utf8SequenceLength(data + i, size - i);
        if (length == 0) return false;
        if (length < 0) break;  // cut by the end of the sample
        multiByte = true;
        i += static_cast<std::size_t>(length);
    }
    return multiByte;
}

}  // namespace tallix
