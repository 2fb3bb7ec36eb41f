#pragma once

#include <QTreeWidget>
#include <QTreeWidgetItem>

#include "results/rows.h"
#include "results/sort_order.h"

namespace tallix {

/// One row of a result list. It keeps the row as the core built it (slot and cell texts) and
/// orders itself exactly as SortListRows does for the list's sort column and direction: numbers
/// by value, texts with CompareCellText, ties broken by slot.
class ResultItem final : public QTreeWidgetItem {
public:
    explicit ResultItem(ResultRow row);
    const ResultRow& Row() const { return row_; }
    bool operator<(const QTreeWidgetItem& other) const override;

private:
    ResultRow row_;
};

/// The text a cell shows for a cell of the core's rows: the label of code 127, a control
/// character, as "DEL", file names that are not valid UTF-8 decoded
/// leniently. Only the display changes; sorting and the report use the cell itself.
QString CellDisplayText(ListId id, int column, const std::string& cell);

/// A result list: three columns with the captions and widths of its kind, rows sorted by one
/// column, the sort key, which a click on a column header chooses, in a direction that a second
/// click on the same header reverses. The header's arrow shows column and direction.
class ResultList final : public QTreeWidget {
    Q_OBJECT
public:
    ResultList(ListId id, QWidget* parent);

    ListId Id() const { return id_; }
    /// The 0-based sort column; 0 (the character) until a header is clicked.
    int SortKey() const { return sortKey_; }
    /// The direction of the sort; ascending until the sort column's header is clicked again.
    SortDirection Direction() const { return direction_; }
    /// The header click: `index` is 1-based (1 for column 0). Another column becomes the sort
    /// key, ascending; the sort key's own header reverses the direction. The list sorts at once
    /// and keeps key and direction across later fillings.
    void ColumnClick(int index);
    /// Replaces every row by `rows` and sorts them by the sort key.
    void SetRows(const ResultRows& rows);
    /// The rows in the order the list shows them.
    ResultRows DisplayedRows() const;

private:
    void Sort();

    ListId id_;
    int sortKey_ = 0;
    SortDirection direction_ = SortDirection::Ascending;
};

}  // namespace tallix
