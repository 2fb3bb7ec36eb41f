#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "results/rows.h"

namespace tallix {

/// The direction a list shows its rows in.
enum class SortDirection : std::uint8_t { Ascending, Descending };

/// True where column `column` (0..2) of list `id` holds a number: the count and the share in
/// the lists of run totals, the record share in the lists of records. The labels and the record
/// files are texts.
bool IsNumberColumn(ListId id, int column);

/// The value of a number text of the lists (a count, a share or a record share, as the number
/// texts write them) in units of 1/10000: decimal digits, then optionally a decimal separator
/// of any form and at most 4 more digits. No value for any other text. Values beyond the range
/// of the type are held at its largest.
std::optional<std::int64_t> NumberTextValue(std::string_view text);

/// Compares the cells of `column` of two rows of list `id` as the list sorts them: numbers by
/// value (a text that is no number before every number), other cells with CompareCellText.
/// Negative, zero or positive like strcmp.
int CompareCells(ListId id, int column, const ResultRow& a, const ResultRow& b);

/// Puts the rows of list `id` in the order it shows for `column` and `direction`. Rows of equal
/// cells stand in slot order in either direction, so the order never depends on the one before.
void SortListRows(ListId id, ResultRows& rows, int column, SortDirection direction);

/// The order in which rows `a` and `b` of list `id` stand (SortListRows): true when `a` comes
/// first.
bool ShownBefore(ListId id, int column, SortDirection direction, const ResultRow& a,
                 const ResultRow& b);

}  // namespace tallix
