/*
 * Turns the statistics into the rows of the six lists and defines the order of their texts.
 * BuildRows writes each cell as text and keeps the number behind it in the same column of values.
 * CompareCellText walks two texts in step and compares one weight per character, which NextWeight
 * supplies.
 */
#include "results/rows.h"

#include <algorithm>
#include <cstdint>

#include "core/char_class.h"
#include "core/utf8.h"

namespace tallix {

ResultLists BuildRows(const StatsState& st, const NumberFormat& format) {
    ResultLists out;
    for (int i = 0; i < kListCount; ++i) {
        const auto id = static_cast<ListId>(i);
        const CharClass c = ListClass(id);
        ResultRows& rows = out[id];
        rows.reserve(static_cast<std::size_t>(SlotCount(c)));
        for (int s = 1; s <= SlotCount(c); ++s) {
            ResultRow row{{c, s}, {LabelUtf8(c, s), {}, {}}};
            if (IsTotalsList(id)) {
                row.cells[1] = CountText(st.Total(c, s));
                row.cells[2] = ShareText(st.Total(c, s), st.totalChars, format);
                row.values[1] = static_cast<double>(st.Total(c, s));
                // The guard avoids a division by zero when nothing was counted. The number is the
                // unrounded percentage, while the cell beside it holds the rounded text.
                row.values[2] = st.totalChars <= 0 ? 0.0
                                                   : 100.0 * static_cast<double>(st.Total(c, s)) /
                                                         static_cast<double>(st.totalChars);
            } else {
                row.cells[1] = BestShareText(st.RecordShare(c, s), format);
                row.values[1] = static_cast<double>(st.RecordShare(c, s));
                row.cells[2] = st.RecordFile(c, s);
            }
            rows.push_back(std::move(row));
        }
    }
    return out;
}

namespace {

constexpr std::uint32_t kInvalidBase = 0x110000;

// Collation weight of the character at s[i], advancing i: code points in order, Ё/ё slotted in
// right after Е/е, a byte that is not valid UTF-8 after every character.
std::uint64_t NextWeight(std::string_view s, std::size_t& i) {
    const Utf8Char ch = DecodeUtf8(s, i);
    i += ch.length;
    if (!ch.valid) return std::uint64_t{kInvalidBase + ch.codePoint} * 2;
    // Doubled code points leave the odd weights free: Е is 0x82A, Ё takes 0x82B and Ж follows with
    // 0x82C.
    if (ch.codePoint == 0x0401) return std::uint64_t{0x0415} * 2 + 1;
    if (ch.codePoint == 0x0451) return std::uint64_t{0x0435} * 2 + 1;
    return std::uint64_t{ch.codePoint} * 2;
}

}  // namespace

int CompareCellText(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const std::uint64_t wa = NextWeight(a, i);
        const std::uint64_t wb = NextWeight(b, j);
        if (wa != wb) return wa < wb ? -1 : 1;
    }
    // No difference so far, so the text with characters left is the greater one: a prefix sorts
    // before the longer text, and an empty text before any other.
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

}  // namespace tallix
