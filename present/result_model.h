#pragma once

#include <QAbstractTableModel>
#include <QString>

#include "results/rows.h"
#include "results/sort_order.h"

namespace tallix {

/// The text a cell shows for a cell of the core's rows: the label of code 127, a control
/// character, as "DEL", file names that are not valid UTF-8 decoded
/// leniently. Only the display changes; sorting and the report use the cell itself.
QString CellDisplayText(ListId id, int column, const std::string& cell);

/// The rows of one result list as a table of three columns, in the order the list shows them.
/// Each row keeps its numbers beside its texts: the display role gives the texts, kSortRole the
/// value the list sorts the column by (the number of a number column, the text of the others).
/// sort() orders the rows with SortRows and keeps the persistent indexes (the current row) on
/// their rows.
class ResultTableModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    /// The value a column sorts by: a double for the counts and shares, the cell's text else.
    static constexpr int kSortRole = Qt::UserRole;

    explicit ResultTableModel(ListId id, QObject* parent = nullptr);

    ListId id() const { return id_; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    /// Display, alignment (labels to the left), kSortRole, and for the file of a records row a
    /// tooltip with its whole path (SetFolder).
    QVariant data(const QModelIndex& index, int role) const override;
    /// The captions of the list's kind, in the window's language.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

    /// Replaces every row by `rows`, then sorts them by `column` in `direction`.
    void SetRows(ResultRows rows, int column, SortDirection direction);
    /// The folder the names of record files lie in (a folder run's), for their tooltips; empty
    /// when they are whole paths already (a file run).
    void SetFolder(const QString& folder) { folder_ = folder; }
    /// The rows in the order shown.
    const ResultRows& rows() const { return rows_; }

  private:
    ListId id_;
    ResultRows rows_;
    QString folder_;
};

/// The caption of column `column` (0..2) of a list of kind `id`, in the window's language.
QString ColumnCaption(ListId id, int column);

}  // namespace tallix
