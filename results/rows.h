#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/code_tables.h"
#include "core/stats_state.h"
#include "results/number_text.h"

namespace tallix {

/// The six result lists: the run totals of each class (general page), then the records of each
/// class (details page), in the order the window fills them.
enum class ListId : std::uint8_t {
    RusTotals,
    EngTotals,
    SignTotals,
    RusRecords,
    EngRecords,
    SignRecords
};
inline constexpr int kListCount = 6;

/// The class whose slots a list shows.
constexpr CharClass ListClass(ListId id) {
    switch (id) {
        case ListId::RusTotals:
        case ListId::RusRecords:
            return CharClass::Rus;
        case ListId::EngTotals:
        case ListId::EngRecords:
            return CharClass::Eng;
        default:
            return CharClass::Sign;
    }
}
/// True for the three lists of run totals (label, count, share).
constexpr bool IsTotalsList(ListId id) {
    return id == ListId::RusTotals || id == ListId::EngTotals || id == ListId::SignTotals;
}
/// The totals list and the records list of a class.
constexpr ListId TotalsListOf(CharClass c) { return static_cast<ListId>(static_cast<int>(c)); }
constexpr ListId RecordsListOf(CharClass c) { return static_cast<ListId>(static_cast<int>(c) + 3); }

/// The one row type of every list, the report and the machine outputs: the slot it shows and its
/// three cells. In a totals list: label, count text, share text of the run total; in a records
/// list: label, record share text, record file. Cells are UTF-8, except the record file, which
/// holds the file name's raw bytes. Beside the texts the row keeps the numbers they were written
/// from, by which the lists sort: the count and the share in percent of a totals row, the record
/// share of a records row; 0 beside a text.
struct ResultRow {
    SlotRef slot;
    std::array<std::string, 3> cells;
    std::array<double, 3> values{};
};

using ResultRows = std::vector<ResultRow>;

/// The rows of all six lists.
struct ResultLists {
    std::array<ResultRows, kListCount> lists;
    ResultRows& operator[](ListId id) { return lists[static_cast<std::size_t>(id)]; }
    const ResultRows& operator[](ListId id) const { return lists[static_cast<std::size_t>(id)]; }
};

/// The six lists of the statistics, each in slot order; shares of the totals are taken of
/// st.totalChars.
ResultLists BuildRows(const StatsState& st, const NumberFormat& format);

/// Compares two cell texts as the lists sort them: code point by code point, except that Ё sorts
/// right after Е and ё right after е. Bytes that are not valid UTF-8 sort after every character,
/// by value. Negative, zero or positive like strcmp.
int CompareCellText(std::string_view a, std::string_view b);

/// The column a list sorts by until the user chooses another: the label.
inline constexpr int kDefaultSortColumn = 0;

}  // namespace tallix
