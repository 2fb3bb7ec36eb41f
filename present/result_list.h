#pragma once

#include <QTreeWidget>

#include "results/rows.h"
#include "results/sort_order.h"

namespace tallix {

/// The text a cell shows for a cell of the core's rows: the label of code 127, a control
/// character, as "DEL", file names that are not valid UTF-8 decoded
/// leniently. Only the display changes; sorting and the report use the cell itself.
QString CellDisplayText(ListId id, int column, const std::string& cell);

/// A result list: three columns with the captions and widths of its kind. The list holds the
/// rows it shows, sorted by one column (SortListRows: numbers by value, texts by
/// CompareCellText), which a click on a column header chooses, in a direction that a second
/// click on the same header reverses; the header's arrow shows column and direction, and the
/// items only display the rows.
class ResultList final : public QTreeWidget {
    Q_OBJECT
  public:
    ResultList(ListId id, QWidget* parent);

    ListId id() const { return id_; }
    /// The 0-based column the rows are sorted by; 0 (the character) until a header is clicked.
    int sortedBy() const { return sortedBy_; }
    /// The direction of the sort; ascending until the sort column's header is clicked again.
    SortDirection direction() const { return direction_; }
    /// A click on the header of `column` (0..2; anything else is ignored): another column
    /// becomes the sort column, ascending; the sort column's own header reverses the direction.
    /// The list sorts at once, keeps column and direction across later fillings, and the current
    /// row stays current.
    void SortByColumn(int column);
    /// Replaces every row by `rows`, sorted by the sort column in the list's direction.
    void ShowRows(const ResultRows& rows);
    /// The rows in the order the list shows them.
    const ResultRows& shownRows() const { return rows_; }

  private:
    void SortAndFill();

    ListId id_;
    int sortedBy_ = kDefaultSortColumn;
    SortDirection direction_ = SortDirection::Ascending;
    ResultRows rows_;
};

}  // namespace tallix
