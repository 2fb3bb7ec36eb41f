/*
 * Turns the totals and records of a StatsState into rows of display text, and puts such rows in
 * order by one column. The sum of the totals is renewed before a row is built, because the shares
 * divide by it. Sorting sees the finished cell text alone, so counts and shares are ordered as
 * text too, one decoded character at a time.
 */
#include "core/result_lists.h"

#include <algorithm>
#include <cstdint>

#include "core/char_class.h"

namespace tallix {

ResultLists vivod(StatsState& st, const NumberFormat& format) {
    st.TotalChars = 0;
    for (CharClass c : kAllClasses) {
        for (int s = 1; s <= SlotCount(c); ++s) st.TotalChars += st.Sum(c, s);
    }
    ResultLists out;
    for (int i = 0; i < kListCount; ++i) {
        const auto id = static_cast<ListId>(i);
        const CharClass c = ListClass(id);
        ResultRows& rows = out.lists[i];
        rows.reserve(static_cast<std::size_t>(SlotCount(c)));
        for (int s = 1; s <= SlotCount(c); ++s) {
            ResultRow row{{c, s}, {LabelUtf8(c, s), {}, {}}};
            if (IsGeneralList(id)) {
                row.cells[1] = CountText(st.Sum(c, s));
                row.cells[2] = ShareText(st.Sum(c, s), st.TotalChars, format);
            } else {
                row.cells[1] = BestShareText(st.Top(c, s), format);
                row.cells[2] = st.TopFile(c, s);
            }
            rows.push_back(std::move(row));
        }
    }
    return out;
}

namespace {

// One past the highest code point, 0x10FFFF, so an invalid byte outweighs every real character:
// 0xFF becomes 0x1100FF.
constexpr std::uint32_t kInvalidBase = 0x110000;

// Decodes one UTF-8 character at s[i], advancing i; an invalid byte decodes to
// kInvalidBase + its value.
std::uint32_t NextCodePoint(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    auto cont = [&](std::size_t k) {
        return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    };
    // Reads without a bounds check, so cont(k) must have held first.
    auto at = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F); };
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    // 0xC0 and 0xC1 could only begin overlong forms, so they count as invalid. Bytes D0 81 give
    // (0x10 << 6) | 0x01 = 0x401.
    if (b0 >= 0xC2 && b0 < 0xE0 && cont(1)) {
        const std::uint32_t cp = ((b0 & 0x1Fu) << 6) | at(1);
        i += 2;
        return cp;
    }
    if (b0 >= 0xE0 && b0 < 0xF0 && cont(1) && cont(2)) {
        const std::uint32_t cp = ((b0 & 0x0Fu) << 12) | (at(1) << 6) | at(2);
        // An overlong form or a surrogate falls through to the end, where only its lead byte is
        // consumed; the bytes after it are then decoded on their own.
        if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) {
            i += 3;
            return cp;
        }
    }
    if (b0 >= 0xF0 && b0 < 0xF5 && cont(1) && cont(2) && cont(3)) {
        const std::uint32_t cp = ((b0 & 0x07u) << 18) | (at(1) << 12) | (at(2) << 6) | at(3);
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            i += 4;
            return cp;
        }
    }
    ++i;
    return kInvalidBase + b0;
}

// Collation weight: code points in order, Ё/ё slotted in right after Е/е.
std::uint64_t Weight(std::uint32_t cp) {
    // Doubling leaves the odd weights free: Е is 0x82A, Ё 0x82B and Ж (0x416) 0x82C.
    if (cp == 0x0401) return std::uint64_t{0x0415} * 2 + 1;
    if (cp == 0x0451) return std::uint64_t{0x0435} * 2 + 1;
    return std::uint64_t{cp} * 2;
}

}  // namespace

int CompareCellText(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const std::uint64_t wa = Weight(NextCodePoint(a, i));
        const std::uint64_t wb = Weight(NextCodePoint(b, j));
        if (wa != wb) return wa < wb ? -1 : 1;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

void SortRows(ResultRows& rows, int column) {
    std::sort(rows.begin(), rows.end(), [column](const ResultRow& x, const ResultRow& y) {
        const int c = CompareCellText(x.cells[column], y.cells[column]);
        // std::sort is not stable, so equal cells need this tie-break for a fixed order.
        if (c != 0) return c < 0;
        return FlatIndex(x.slot.cls, x.slot.slot) < FlatIndex(y.slot.cls, y.slot.slot);
    });
}

}  // namespace tallix
