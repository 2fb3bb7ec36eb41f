// The n-gram counter against its plain reference on arbitrary bytes: the first bytes choose the
// page, the length, the scope and where the text is cut, into pieces of one counter and into
// ranges counted on their own and joined.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/code_page.h"
#include "core/ngram_counter.h"
#include "fuzz/fuzz_checks.h"
#include "tests/reference/ngrams.h"

using namespace tallix;
using tallix::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static NgramCounter whole;
    if (size < 3) return 0;
    const CodePage page = kCodePages[data[0] % kCodePageCount].page;
    const NgramMode mode{2 + (data[1] & 1), (data[1] & 2) ? NgramScope::Letters : NgramScope::Word,
                         (data[1] & 4) != 0};
    const std::size_t cut = 1 + data[2] % 13;  // pieces and ranges of 1 to 13 bytes
    const std::vector<std::uint8_t> text(data + 3, data + size);

    NgramList expected = reference::CountNgrams(mode, page, text);
    if (mode.withPairs && mode.n == 3) {
        for (const NgramEntry& e : reference::CountNgrams({2, mode.scope}, page, text)) {
            expected.push_back({static_cast<std::uint32_t>(PairsOffset() + e.index), e.count});
        }
    }

    whole.Start(mode, page);
    for (std::size_t at = 0; at < text.size(); at += cut) {
        whole.Add(text.data() + at, std::min(cut, text.size() - at));
    }
    Check(whole.Take() == expected);

    std::vector<NgramCount> dense(NgramSlotsOf(mode), 0);
    std::vector<NgramEdge> edges;
    NgramCounter range;  // one for every range, as a worker counts chunk after chunk
    for (std::size_t begin = 0; begin < text.size() || begin == 0; begin += cut) {
        const std::size_t end = std::min(begin + cut, text.size());
        const std::size_t before = std::min<std::size_t>(begin, 3);
        range.StartRange(mode, page, text.data() + begin - before, before);
        range.Add(text.data() + begin, end - begin);
        range.AddLookAhead(text.data() + end, std::min<std::size_t>(text.size() - end, 3));
        for (const NgramEntry& e : range.Take()) dense[e.index] += e.count;
        edges.push_back(range.Edge());
        if (text.empty()) break;
    }
    JoinNgramRanges(mode, edges, dense);
    Check(ListOf(dense) == expected);
    return 0;
}
