/*
 * Presents one result table as a flat, read-only list that sorts when a header is clicked. The
 * list holds the sort column and direction, and passes them to its model both on a click and when
 * new rows arrive, so a chosen order outlasts a run. The header's arrow merely mirrors that state.
 * Column widths come from a fixed layout per list and grow only for the column that carries the
 * arrow.
 */
#include "present/result_list.h"

#include <QHeaderView>
#include <QProxyStyle>
#include <QStyleOption>

#include "present/window_geometry.h"

namespace tallix {

namespace {

using ColumnWidths = std::array<int, 3>;

// The widths of the layout, in twips.
ColumnWidths WidthsOf(ListId id) {
    switch (id) {
        case ListId::RusTotals:
        case ListId::EngTotals:
            return {700, 1440, 700};
        case ListId::SignTotals:
            return {550, 1440, 700};
        case ListId::RusRecords:
        case ListId::EngRecords:
        case ListId::SignRecords:
            return {700, 700, 1440};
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

// The toolkit draws a header's arrow pointing down for an ascending sort; the lists point it
// the way the values grow, up.
class HeaderArrowStyle final : public QProxyStyle {
  public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_IndicatorHeaderArrow) {
            if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option)) {
                // The option belongs to the caller and is const, so the direction is swapped in a
                // copy; a header without an arrow keeps none.
                QStyleOptionHeader flipped = *header;
                if (header->sortIndicator == QStyleOptionHeader::SortDown) {
                    flipped.sortIndicator = QStyleOptionHeader::SortUp;
                } else if (header->sortIndicator == QStyleOptionHeader::SortUp) {
                    flipped.sortIndicator = QStyleOptionHeader::SortDown;
                }
                QProxyStyle::drawPrimitive(element, &flipped, painter, widget);
                return;
            }
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

}  // namespace

ResultList::ResultList(ListId id, QWidget* parent)
    : QTreeView(parent), id_(id), model_(new ResultTableModel(id, this)) {
    setObjectName(QString::fromLatin1(ObjectNameOf(id)));
    setModel(model_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Equal heights let the view measure one row instead of all of them, which matters for long
    // lists.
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

    QHeaderView* head = header();
    auto* arrows = new HeaderArrowStyle;
    // setStyle does not take ownership, so the header is made the parent and deletes the style
    // with itself.
    arrows->setParent(head);
    head->setStyle(arrows);
    head->setStretchLastSection(false);
    head->setSectionsMovable(false);
    head->setSectionsClickable(true);
    // The arrow comes with the user's first choice of a column: until then the narrow headers
    // keep their whole captions, as the layout has them.
    head->setSortIndicatorShown(false);
    for (int i = 0; i < 3; ++i) setColumnWidth(i, layoutWidth(i));
    head->setSortIndicator(sortedBy_, Qt::AscendingOrder);
    connect(head, &QHeaderView::sectionClicked, this,
            [this](int logicalIndex) { SortByColumn(logicalIndex); });
}

int ResultList::layoutWidth(int column) const {
    // The column indexes an array of three, so anything outside 0 to 2 is answered with width 0.
    if (column < 0 || column > 2) return 0;
    return Px(WidthsOf(id_)[static_cast<std::size_t>(column)]);
}

QString ResultList::cellText(int row, int column) const {
    return model_->index(row, column).data().toString();
}

QString ResultList::headerText(int column) const {
    return model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

void ResultList::SortByColumn(int column) {
    if (column < 0 || column > 2) return;
    header()->setSortIndicatorShown(true);
    // The current column reverses its direction and another one starts ascending. From column 0,
    // clicks on 1, 1 and 2 give 1 ascending, 1 descending, 2 ascending.
    if (column == sortedBy_) {
        direction_ = direction_ == SortDirection::Ascending ? SortDirection::Descending
                                                            : SortDirection::Ascending;
    } else {
        sortedBy_ = column;
        direction_ = SortDirection::Ascending;
    }
    const Qt::SortOrder order =
        direction_ == SortDirection::Ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    // Built-in sorting is off, so moving the arrow sorts nothing by itself; the model has to be
    // told separately.
    header()->setSortIndicator(sortedBy_, order);
    model_->sort(sortedBy_, order);  // the current row is a persistent index: it stays current
    // Comes last because it reads the sort column and the arrow's visibility, both set above.
    FitSortColumn();
}

void ResultList::FitSortColumn() {
    // Until the first click there is no arrow to make room for, and the layout widths stand.
    if (!header()->isSortIndicatorShown()) return;
    for (int i = 0; i < 3; ++i) {
        const int wanted = i == sortedBy_ ? header()->sectionSizeHint(i) : 0;
        // With a layout width of 47 and a hint of 60 the sort column becomes 60 wide; when another
        // column takes over, wanted is 0 and the width falls back to 47.
        setColumnWidth(i, std::max(layoutWidth(i), wanted));
    }
}

void ResultList::ShowRows(const ResultRows& rows, const QString& folder) {
    model_->SetFolder(folder);
    // The rows go in with the list's present sort, not a default one, so the user's choice holds
    // for the next run. Widths are left as the last click set them.
    model_->SetRows(rows, sortedBy_, direction_);
    header()->setSortIndicator(sortedBy_, direction_ == SortDirection::Ascending
                                              ? Qt::AscendingOrder
                                              : Qt::DescendingOrder);
}

}  // namespace tallix
