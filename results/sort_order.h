#pragma once

#include <cstdint>

#include "results/rows.h"

namespace tallix {

/// The direction a list shows its rows in.
enum class SortDirection : std::uint8_t { Ascending, Descending };

/// True where column `column` (0..2) of list `id` holds a number: the count and the share in
/// the lists of run totals, the record share in the lists of records. The labels and the record
/// files are texts.
bool IsNumberColumn(ListId id, int column);

/// Compares the cells of `column` of two rows of list `id` as the list sorts them: numbers by
/// the values the rows keep beside their texts, other cells with CompareCellText. Negative, zero
/// or positive like strcmp.
int CompareCells(ListId id, int column, const ResultRow& a, const ResultRow& b);

/// The one sort of the rows of a list, for the window's lists, the report and the command line:
/// puts the rows of list `id` in the order it shows for `column` and `direction`. Rows of equal
/// cells stand in slot order in either direction, so the order never depends on the one before.
void SortRows(ListId id, ResultRows& rows, int column,
              SortDirection direction = SortDirection::Ascending);

/// The order in which rows `a` and `b` of list `id` stand (SortRows): true when `a` comes first.
bool ShownBefore(ListId id, int column, SortDirection direction, const ResultRow& a,
                 const ResultRow& b);

}  // namespace tallix
