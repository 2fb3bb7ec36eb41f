/*
 * Orders result rows by one column, with numbers compared by value and other cells as text, and
 * lets the slot decide between equal cells.
 */
#include "results/sort_order.h"

#include <algorithm>

namespace tallix {

bool IsNumberColumn(ListId id, int column) {
    return column == 1 || (column == 2 && IsTotalsList(id));
}

int CompareCells(ListId id, int column, const ResultRow& a, const ResultRow& b) {
    const auto c = static_cast<std::size_t>(column);
    if (!IsNumberColumn(id, column)) return CompareCellText(a.cells[c], b.cells[c]);
    if (a.values[c] == b.values[c]) return 0;
    return a.values[c] < b.values[c] ? -1 : 1;
}

bool ShownBefore(ListId id, int column, SortDirection direction, const ResultRow& a,
                 const ResultRow& b) {
    const int c = CompareCells(id, column, a, b);
    if (c != 0) return direction == SortDirection::Ascending ? c < 0 : c > 0;
    // The direction is left out here, so ties keep ascending slot order in a descending list too.
    // A row never comes before itself, as std::sort requires.
    return FlatIndex(a.slot.cls, a.slot.slot) < FlatIndex(b.slot.cls, b.slot.slot);
}

void SortRows(ListId id, ResultRows& rows, int column, SortDirection direction) {
    std::sort(rows.begin(), rows.end(), [&](const ResultRow& a, const ResultRow& b) {
        return ShownBefore(id, column, direction, a, b);
    });
}

}  // namespace tallix
