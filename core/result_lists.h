#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/code_tables.h"
#include "core/number_text.h"
#include "core/stats_state.h"

namespace tallix {

/// The six result lists, in the order the window fills them.
enum class ListId : std::uint8_t { LV, LV1, LV2, LVfile, LVFileEng, LvFileSing };
inline constexpr int kListCount = 6;

/// The class whose slots a list shows.
constexpr CharClass ListClass(ListId id) {
    switch (id) {
        case ListId::LV:
        case ListId::LVfile:
            return CharClass::Rus;
        case ListId::LV1:
        case ListId::LVFileEng:
            return CharClass::Eng;
        default:
            return CharClass::Sign;
    }
}
/// True for the three general lists (label, count, share).
constexpr bool IsGeneralList(ListId id) {
    return id == ListId::LV || id == ListId::LV1 || id == ListId::LV2;
}

/// One row of a list: the slot it shows and its three cells. Cells are UTF-8, except the file
/// cell of the details lists, which holds the file name's raw bytes.
struct ResultRow {
    SlotRef slot;
    std::array<std::string, 3> cells;
};

using ResultRows = std::vector<ResultRow>;

struct ResultLists {
    std::array<ResultRows, kListCount> lists;
    ResultRows& operator[](ListId id) { return lists[static_cast<int>(id)]; }
    const ResultRows& operator[](ListId id) const { return lists[static_cast<int>(id)]; }
};

/// Sets TotalChars from the run totals and builds the six lists in slot order: in the general
/// lists label, count text and share text of the run totals; in the details lists label,
/// best-share text and record file.
ResultLists vivod(StatsState& st, const NumberFormat& format);

/// Compares two cell texts as the lists sort them: code point by code point, except that Ё sorts
/// right after Е and ё right after е. Bytes that are not valid UTF-8 sort after every character,
/// by value. Negative, zero or positive like strcmp.
int CompareCellText(std::string_view a, std::string_view b);

/// Puts rows in ascending order of the text of `column` (0..2); rows of equal text stand in
/// slot order, so the order never depends on the order before.
void SortRows(ResultRows& rows, int column);

}  // namespace tallix
