#include "core/detection.h"

#include <array>
#include <vector>

#include "core/utf8.h"

namespace tallix {

namespace {
// +1: a Dos hit, -1: a Win hit, 0: neither.
constexpr std::array<int, 256> MakeVotes() {
    std::array<int, 256> v{};
    for (int b = 128; b <= 175; ++b) v[b] = 1;
    auto win = [&v](int from, int to) {
        for (int b = from; b <= to; ++b) v[b] = -1;
    };
    win(192, 199);
    win(202, 204);
    win(206, 223);
    win(242, 255);
    win(184, 184);
    return v;
}
constexpr std::array<int, 256> kVotes = MakeVotes();
}  // namespace

bool IsDosCounts(const ByteCounts& sampleCounts) {
    std::int64_t balance = 0;
    for (int b = 128; b < 256; ++b)
        balance += kVotes[b] * static_cast<std::int64_t>(sampleCounts[b]);
    return balance >= 0;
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
