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

bool IsDosSample(const std::uint8_t* data, std::size_t size) {
    if (size > kDetectionSample) size = kDetectionSample;
    int balance = 0;  // Dos hits minus Win hits
    for (std::size_t i = 0; i < size; ++i) balance += kVotes[data[i]];
    return balance >= 0;
}

Result<bool> IsDosText(FileSystem& fs, const std::string& path) {
    auto file = fs.OpenForRead(path);
    if (!file) return file.status();
    std::vector<std::uint8_t> sample(kDetectionSample);
    std::size_t have = 0;
    while (have < sample.size()) {
        auto n = (*file)->Read(sample.data() + have, sample.size() - have);
        if (!n) return n.status();
        if (*n == 0) break;
        have += *n;
    }
    return IsDosSample(sample.data(), have);
}

}  // namespace tallix
