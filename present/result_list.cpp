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

ResultList::ResultList(ListId id, QWidget* parent) : QTreeWidget(parent), id_(id) {
    setObjectName(QString::fromLatin1(ObjectNameOf(id)));
    setColumnCount(3);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);  // sorting is ours: by the sort column, in the list's direction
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
    // The arrow comes with the user's first choice of a column: until then the narrow headers
    // keep their whole captions, as the layout has them.
    head->setSortIndicatorShown(false);
    for (int i = 0; i < 3; ++i) {
        setColumnWidth(i, Px(columns[static_cast<std::size_t>(i)].widthTwips));
    }
    head->setSortIndicator(sortedBy_, Qt::AscendingOrder);
    connect(head, &QHeaderView::sectionClicked, this,
            [this](int logicalIndex) { SortByColumn(logicalIndex); });
}

void ResultList::SortByColumn(int column) {
    if (column < 0 || column > 2) return;
    header()->setSortIndicatorShown(true);
    if (column == sortedBy_) {
        direction_ = direction_ == SortDirection::Ascending ? SortDirection::Descending
                                                            : SortDirection::Ascending;
    } else {
        sortedBy_ = column;
        direction_ = SortDirection::Ascending;
    }
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    const bool hasCurrent = current >= 0 && static_cast<std::size_t>(current) < rows_.size();
    const SlotRef currentSlot =
        hasCurrent ? rows_[static_cast<std::size_t>(current)].slot : SlotRef{};
    SortAndFill();
    if (!hasCurrent) return;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].slot == currentSlot) setCurrentItem(topLevelItem(static_cast<int>(i)));
    }
}

void ResultList::ShowRows(const ResultRows& rows) {
    rows_ = rows;
    SortAndFill();
}

void ResultList::SortAndFill() {
    SortListRows(id_, rows_, sortedBy_, direction_);
    header()->setSortIndicator(sortedBy_, direction_ == SortDirection::Ascending
                                              ? Qt::AscendingOrder
                                              : Qt::DescendingOrder);
    clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows_.size()));
    for (const ResultRow& row : rows_) {
        auto* item = new QTreeWidgetItem;
        for (int col = 0; col < 3; ++col) {
            item->setText(col, CellDisplayText(id_, col, row.cells[static_cast<std::size_t>(col)]));
        }
        item->setTextAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
        items << item;
    }
    addTopLevelItems(items);
}

}  // namespace tallix
