// The fast counters against their plain references on arbitrary bytes: the UTF-8 counter fed in
// pieces and counted side by side in two halves, and the byte counter beneath it, with limits
// small enough that the fold and the pair paths are taken.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/byte_histogram.h"
#include "core/code_page.h"
#include "core/utf8_histogram.h"
#include "fuzz/fuzz_checks.h"
#include "tests/reference/utf8_counted_byte.h"

using namespace tallix;
using tallix::fuzz::Check;

namespace {

// Character totals as the Win table turns them into slots; what the counter promises.
std::array<std::uint64_t, kFlatSlotCount> Slots(const ByteCounts& totals) {
    std::array<std::uint64_t, kFlatSlotCount> slots{};
    for (int b = 0; b < 256; ++b) {
        const int slot = TableFor(CodePage::Win)[static_cast<std::size_t>(b)];
        if (slot != 0) slots[static_cast<std::size_t>(slot)] += totals[static_cast<std::size_t>(b)];
    }
    return slots;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t inputSize) {
    if (inputSize < 3) return 0;
    // Three bytes of set-up: the limits of the byte counter and where the text is cut.
    // A fold walks the whole pair table, so folds come at least 256 bytes apart.
    const ByteHistogram::Limits limits{256 + std::uint64_t{input[0]} * 256,
                                       std::uint64_t{input[1]} * 3};
    const std::uint8_t* data = input + 3;
    const std::size_t size = inputSize - 3;
    const std::size_t cut = size * input[2] / 255;

    ByteCounts reference{};
    std::uint8_t before = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (const std::uint8_t b = reference::Utf8CountedByte(before, data[i]); b != 0)
            ++reference[b];
        before = data[i];
    }

    // One text in pieces of 1, 2, 3, ... bytes: a sequence cut by a piece's end is completed.
    Utf8Histogram whole(limits);
    for (std::size_t at = 0, piece = 1; at < size; at += piece, ++piece) {
        whole.Add(data + at, std::min(piece, size - at));
    }
    Check(whole.Added() == size);
    Check(Slots(whole.Totals()) == Slots(reference));

    // The two halves side by side: each character is counted by exactly one of them.
    Utf8Histogram first(limits), second(limits);
    first.Add(data, cut);
    if (cut > 0) second.StartAfter(data[cut - 1]);
    second.Add(data + cut, size - cut);
    ByteCounts sum = first.Totals();
    const ByteCounts rest = second.Totals();
    for (std::size_t b = 0; b < 256; ++b) sum[b] += rest[b];
    Check(Slots(sum) == Slots(reference));

    ByteHistogram bytes(limits);
    bytes.Add(data, cut);
    bytes.Add(data + cut, size - cut);
    ByteCounts plain{};
    CountBytesReference(data, size, plain);
    Check(bytes.Totals() == plain && bytes.Added() == size);
    return 0;
}
