#pragma once

#include <QTreeView>

#include "present/result_model.h"
#include "results/rows.h"
#include "results/sort_order.h"

namespace tallix {

/// A result list: a view of three columns over its ResultTableModel, with the captions and
/// widths of its kind. The rows are sorted by one column (SortRows: numbers by value, texts by
/// CompareCellText), which a click on a column header chooses, in a direction that a second
/// click on the same header reverses; the header's arrow shows column and direction, pointing
/// up while the rows ascend. The sort column grows when its caption and the arrow need more
/// than the layout's width, so that the caption stays whole.
class ResultList final : public QTreeView {
    Q_OBJECT
  public:
    ResultList(ListId id, QWidget* parent);

    ListId id() const { return id_; }
    ResultTableModel* tableModel() const { return model_; }
    /// The 0-based column the rows are sorted by; 0 (the character) until a header is clicked.
    int sortedBy() const { return sortedBy_; }
    /// The direction of the sort; ascending until the sort column's header is clicked again.
    SortDirection direction() const { return direction_; }
    /// A click on the header of `column` (0..2; anything else is ignored): another column
    /// becomes the sort column, ascending; the sort column's own header reverses the direction.
    /// The list sorts at once, keeps column and direction across later fillings, and the current
    /// row stays current.
    void SortByColumn(int column);
    /// Replaces every row by `rows`, sorted by the sort column in the list's direction; the names
    /// of record files lie in `folder` (empty for whole paths).
    void ShowRows(const ResultRows& rows, const QString& folder = {});
    /// The rows in the order the list shows them.
    const ResultRows& shownRows() const { return model_->rows(); }
    /// The number of rows, the text a cell shows and a column's caption.
    int rowCount() const { return model_->rowCount(); }
    QString cellText(int row, int column) const;
    QString headerText(int column) const;
    /// The width the layout gives column `column`, in pixels.
    int layoutWidth(int column) const;

  private:
    void FitSortColumn();

    ListId id_;
    ResultTableModel* model_ = nullptr;
    int sortedBy_ = kDefaultSortColumn;
    SortDirection direction_ = SortDirection::Ascending;
};

}  // namespace tallix
