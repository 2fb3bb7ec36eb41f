#include "present/result_list.h"

#include <QFile>
#include <QHeaderView>

#include "present/window_geometry.h"

namespace tallix {

namespace {

struct ColumnLayout {
    const char* caption;
    int widthTwips;
};

using ListColumns = std::array<ColumnLayout, 3>;

ListColumns ColumnsOf(ListId id) {
    switch (id) {
        case ListId::RusTotals:
        case ListId::EngTotals:
            return {{{"Буква", 700}, {"Количество", 1440}, {"%", 700}}};
        case ListId::SignTotals:
            return {{{"Знак", 550}, {"Количество", 1440}, {"%", 700}}};
        case ListId::RusRecords:
        case ListId::EngRecords:
            return {{{"Буква", 700}, {"%", 700}, {"Файл", 1440}}};
        case ListId::SignRecords:
            return {{{"Знак", 700}, {"%", 700}, {"Файл", 1440}}};
    }
    return {};
}

const char* ObjectNameOf(ListId id) {
    switch (id) {
        case ListId::RusTotals:
            return "LV";
        case ListId::EngTotals:
            return "LV1";
        case ListId::SignTotals:
            return "LV2";
        case ListId::RusRecords:
            return "LVfile";
        case ListId::EngRecords:
            return "LVFileEng";
        case ListId::SignRecords:
            return "LvFileSing";
    }
    return "";
}

}  // namespace

QString CellDisplayText(ListId id, int column, const std::string& cell) {
    // Plain letters: the picture symbols for control codes are missing from the common faces.
    if (column == 0 && cell == "\x7f") return QStringLiteral("DEL");
    if (column == 2 && !IsTotalsList(id)) {
        // File names are raw bytes; decodeName keeps what is valid UTF-8 and marks the rest.
        return QFile::decodeName(QByteArray::fromStdString(cell));
    }
    return QString::fromStdString(cell);
}

ResultItem::ResultItem(ResultRow row) : row_(std::move(row)) {}

bool ResultItem::operator<(const QTreeWidgetItem& other) const {
    // The list always sorts "ascending" by this: it is the order shown, direction included.
    const auto* list = qobject_cast<const ResultList*>(treeWidget());
    if (list == nullptr) return false;
    return ShownBefore(list->Id(), list->SortKey(), list->Direction(), row_,
                       static_cast<const ResultItem&>(other).row_);
}

ResultList::ResultList(ListId id, QWidget* parent) : QTreeWidget(parent), id_(id) {
    setObjectName(QString::fromLatin1(ObjectNameOf(id)));
    setColumnCount(3);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);  // sorting is ours: by the sort key, in the list's direction
    // The small type of the toolkit's lists: share texts fit their narrow columns.
    QFont small = font();
    small.setFamily(QStringLiteral("Arial"));
    small.setPointSizeF(8.0);
    setFont(small);

    const ListColumns columns = ColumnsOf(id);
    QStringList captions;
    for (const ColumnLayout& c : columns) captions << QString::fromUtf8(c.caption);
    setHeaderLabels(captions);
    QHeaderView* head = header();
    head->setStretchLastSection(false);
    head->setSectionsMovable(false);
    head->setSectionsClickable(true);
    head->setSortIndicatorShown(true);
    for (int i = 0; i < 3; ++i) {
        setColumnWidth(i, Px(columns[static_cast<std::size_t>(i)].widthTwips));
    }
    head->setSortIndicator(sortKey_, Qt::AscendingOrder);
    connect(head, &QHeaderView::sectionClicked, this,
            [this](int logicalIndex) { ColumnClick(logicalIndex + 1); });
}

void ResultList::ColumnClick(int index) {
    if (index < 1 || index > 3) return;
    const int column = index - 1;
    if (column == sortKey_) {
        direction_ = direction_ == SortDirection::Ascending ? SortDirection::Descending
                                                            : SortDirection::Ascending;
    } else {
        sortKey_ = column;
        direction_ = SortDirection::Ascending;
    }
    Sort();
}

void ResultList::Sort() {
    sortItems(sortKey_, Qt::AscendingOrder);
    // After sortItems, which sets the arrow to the order it was given.
    header()->setSortIndicator(sortKey_, direction_ == SortDirection::Ascending
                                             ? Qt::AscendingOrder
                                             : Qt::DescendingOrder);
}

void ResultList::SetRows(const ResultRows& rows) {
    clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const ResultRow& row : rows) {
        auto* item = new ResultItem(row);
        for (int col = 0; col < 3; ++col) {
            item->setText(col, CellDisplayText(id_, col, row.cells[static_cast<std::size_t>(col)]));
        }
        item->setTextAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
        items << item;
    }
    addTopLevelItems(items);
    Sort();
}

ResultRows ResultList::DisplayedRows() const {
    ResultRows rows;
    const int n = topLevelItemCount();
    rows.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) rows.push_back(static_cast<const ResultItem*>(topLevelItem(i))->Row());
    return rows;
}

}  // namespace tallix
