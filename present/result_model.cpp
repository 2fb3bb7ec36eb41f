/*
 * Serves one result list's rows to a Qt view and turns the stored cells into captions, display
 * text and tooltips. SetRows takes in new rows and sorts them inside a model reset, while sort
 * reorders the rows already held inside a layout change and carries the persistent indexes along.
 * Both leave the order in rows_ itself, so data finds a row directly by its index. What column 2
 * holds depends on the list's kind: a percentage in a totals list, a file name in the others.
 */
#include "present/result_model.h"

#include <QFile>

#include "present/window_text.h"

namespace tallix {

QString CellDisplayText(ListId id, int column, const std::string& cell) {
    // Plain letters: the picture symbols for control codes are missing from the common faces.
    if (column == 0 && cell == "\x7f") return QStringLiteral("DEL");
    if (column == 2 && !IsTotalsList(id)) {
        // File names are raw bytes; decodeName keeps what is valid UTF-8 and marks the rest.
        return QFile::decodeName(QByteArray::fromStdString(cell));
    }
    return QString::fromStdString(cell);
}

QString ColumnCaption(ListId id, int column) {
    const char* letter = QT_TRANSLATE_NOOP("tallix", "Буква");
    const char* sign = QT_TRANSLATE_NOOP("tallix", "Знак");
    const char* count = QT_TRANSLATE_NOOP("tallix", "Количество");
    const char* file = QT_TRANSLATE_NOOP("tallix", "Файл");
    // A list of any class but Sign gets the letter caption. These are still source strings;
    // WindowText translates them on each call, so a caption follows the language installed at that
    // moment.
    const char* first = ListClass(id) == CharClass::Sign ? sign : letter;
    switch (column) {
        case 0:
            return WindowText(first);
        case 1:
            return IsTotalsList(id) ? WindowText(count) : QStringLiteral("%");
        case 2:
            return IsTotalsList(id) ? QStringLiteral("%") : WindowText(file);
        default:
            return {};
    }
}

ResultTableModel::ResultTableModel(ListId id, QObject* parent)
    : QAbstractTableModel(parent), id_(id) {}

int ResultTableModel::rowCount(const QModelIndex& parent) const {
    // Cells of a table have no children, so a valid parent has to report no rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ResultTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

QVariant ResultTableModel::data(const QModelIndex& index, int role) const {
    // Has to come before the row lookup: rows_ is indexed unchecked below, so an index past the
    // current rows must end here.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const ResultRow& row = rows_[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    const auto c = static_cast<std::size_t>(column);
    switch (role) {
        case Qt::DisplayRole:
            return CellDisplayText(id_, column, row.cells[c]);
        case Qt::TextAlignmentRole:
            if (column == 0) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
            return {};
        case kSortRole:
            if (IsNumberColumn(id_, column)) return row.values[c];
            return CellDisplayText(id_, column, row.cells[c]);
        case Qt::ToolTipRole: {
            // Without a file name there is no tooltip, since the folder alone would pass for the
            // file's path.
            if (column != 2 || IsTotalsList(id_) || row.cells[c].empty()) return {};
            const QString name = CellDisplayText(id_, column, row.cells[c]);
            if (folder_.isEmpty() || name.startsWith(QLatin1Char('/'))) return name;
            // A slash is added only when the folder lacks one: "/data" and "a.txt" give
            // "/data/a.txt", while "/" gives "/a.txt".
            return folder_.endsWith(QLatin1Char('/')) ? folder_ + name
                                                      : folder_ + QLatin1Char('/') + name;
        }
        default:
            return {};
    }
}

QVariant ResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section < 0 || section > 2) return {};
    return ColumnCaption(id_, section);
}

void ResultTableModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column > 2) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Ties each persistent index to the slot of its row, which travels with the row. The slots
    // must be read before SortRows, while the old row numbers still match rows_.
    const QModelIndexList before = persistentIndexList();
    std::vector<SlotRef> heldSlots;
    heldSlots.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& i : before)
        heldSlots.push_back(rows_[static_cast<std::size_t>(i.row())].slot);
    SortRows(id_, rows_, column,
             order == Qt::AscendingOrder ? SortDirection::Ascending : SortDirection::Descending);
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype k = 0; k < before.size(); ++k) {
        int moved = 0;
        // Finds where the slot went: if it now stands fourth, moved ends at 3. The first match
        // wins, so slots need to be unique within a list. Without a match moved equals
        // rows_.size(), and index() returns an invalid index.
        while (static_cast<std::size_t>(moved) < rows_.size() &&
               !(rows_[static_cast<std::size_t>(moved)].slot ==
                 heldSlots[static_cast<std::size_t>(k)])) {
            ++moved;
        }
        after << index(moved, before[k].column());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ResultTableModel::SetRows(ResultRows rows, int column, SortDirection direction) {
    beginResetModel();
    rows_ = std::move(rows);
    // Sorting before endResetModel lets views read the rows in their final order at once. The
    // reset invalidates persistent indexes, so none are carried over as in sort.
    SortRows(id_, rows_, column, direction);
    endResetModel();
}

}  // namespace tallix
