#include "core/detection.h"

#include <array>
#include <vector>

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

namespace {
// Length of the valid UTF-8 sequence at data[0..size), 0 when it is invalid, or -1 when it is a
// valid beginning cut off by the end of the data.
int Utf8SequenceLength(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t b = data[0];
    if (b < 0x80) return 1;
    int length = 0;
    std::uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        if (b == 0xE0) low = 0xA0;   // no overlong forms
        if (b == 0xED) high = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        if (b == 0xF0) low = 0x90;
        if (b == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    for (int k = 1; k < length; ++k) {
        if (static_cast<std::size_t>(k) >= size) return -1;
        const std::uint8_t c = data[k];
        if (k == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF)) return 0;
    }
    return length;
}
}  // namespace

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
