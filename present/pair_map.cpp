/*
 * Paints a square grid of letter pairs coloured by frequency, with a colour scale, and answers
 * hovering with a tooltip. SetPairs stores the counts and derives their total and the top share,
 * which painting and tooltips then read. Layout computes the grid afresh from the widget's size on
 * each use, so painting and hit testing agree after a resize. Grid positions follow the alphabet
 * while counts are stored by slot; SlotAt translates between them.
 */
#include "present/pair_map.h"

#include <QHelpEvent>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "present/locale_number_format.h"
#include "results/comparison.h"
#include "results/number_text.h"

namespace tallix {

namespace {

constexpr int kLabelWidth = 16;  // room for the letters of the rows and the columns
constexpr int kScaleWidth = 64;  // the scale and its texts, right of the grid
const QColor kNone(255, 255, 255);
const QColor kMost(8, 48, 107);

// From white to dark blue; the square root shows the many rare pairs apart from none.
QColor ColourOf(double fraction) {
    // A pair with a quarter of the top share gets t = 0.5, halfway between the two colours: red is
    // 255 - 247 * 0.5 = 131.5, rounded to 132.
    const double t = std::sqrt(std::clamp(fraction, 0.0, 1.0));
    auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
    return {mix(kNone.red(), kMost.red()), mix(kNone.green(), kMost.green()),
            mix(kNone.blue(), kMost.blue())};
}

}  // namespace

PairMap::PairMap(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PairMap"));
    setMouseTracking(true);
}

void PairMap::SetPairs(CharClass c, std::vector<NgramCount> counts) {
    cls_ = c;
    counts_ = std::move(counts);
    total_ = 0;
    NgramCount most = 0;
    for (const NgramCount n : counts_) {
        total_ += n;
        most = std::max(most, n);
    }
    // Counts that sum to 200 with a largest of 5 give 2.5 percent; a zero total gives 0 instead of
    // a division by zero.
    top_ = total_ > 0 ? static_cast<double>(most) * 100 / static_cast<double>(total_) : 0;
    update();
}

void PairMap::Clear() {
    counts_.clear();
    total_ = 0;
    top_ = 0;
    update();
}

int PairMap::SlotAt(int index) const {
    if (cls_ != CharClass::Rus || index < 6) return index + 1;
    // In Russian, index 5 is slot 6, index 6 jumps to slot 33, and index 7 is slot 7, so from
    // there on index and slot are equal up to 32.
    return index == 6 ? 33 : index;  // Ё after Е, the rest one place on
}

PairMap::Geometry PairMap::Layout() const {
    const int n = std::max(Size(), 1);
    const int room = std::min(width() - kLabelWidth - kScaleWidth, height() - kLabelWidth);
    // At 420 x 420 the width leaves 340 and the height 404, so 33 letters get cells of 340 / 33 =
    // 10 pixels. Cells never go below 4, so in a very small widget the grid runs past the edge.
    return {kLabelWidth, kLabelWidth, std::max(room / n, 4)};
}

QRect PairMap::CellRect(int row, int column) const {
    const Geometry g = Layout();
    return {g.left + column * g.cell, g.top + row * g.cell, g.cell, g.cell};
}

std::pair<int, int> PairMap::CellAt(QPoint at) const {
    const Geometry g = Layout();
    const int n = Size();
    // Points left of or above the grid must go before the division, which rounds toward zero: -3 /
    // 10 is 0 and would pass for the first cell.
    if (n == 0 || at.x() < g.left || at.y() < g.top) return {-1, -1};
    const int column = (at.x() - g.left) / g.cell, row = (at.y() - g.top) / g.cell;
    if (row >= n || column >= n) return {-1, -1};
    return {row, column};
}

// Row and column must lie on the grid, as the index is not checked. Russian row 6, column 0 means
// slots 33 and 1, hence counts_[32 * 33 + 0].
NgramCount PairMap::CountAt(int row, int column) const {
    const auto n = static_cast<std::size_t>(SlotCount(cls_));
    const auto first = static_cast<std::size_t>(SlotAt(row) - 1);
    const auto second = static_cast<std::size_t>(SlotAt(column) - 1);
    return counts_[first * n + second];
}

QString PairMap::ToolTipOf(int row, int column) const {
    // The -1, -1 of CellAt ends here as an empty text, which makes event() hide the tooltip.
    if (row < 0 || column < 0 || row >= Size() || column >= Size()) return {};
    const NgramCount count = CountAt(row, column);
    const std::string text =
        LabelUtf8(cls_, SlotAt(row)) + LabelUtf8(cls_, SlotAt(column)) + ": " + CountText(count) +
        ", " + ShareText(count, std::max<NgramCount>(total_, 1), LocaleNumberFormat()) + " %";
    return QString::fromStdString(text);
}

bool PairMap::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const auto [row, column] = CellAt(help->pos());
        const QString text = ToolTipOf(row, column);
        if (text.isEmpty()) {
            QToolTip::hideText();
        } else {
            // Given the cell's rectangle, the toolkit hides the tip once the cursor leaves that
            // cell.
            QToolTip::showText(help->globalPos(), text, this, CellRect(row, column));
        }
        return true;
    }
    return QWidget::event(event);
}

void PairMap::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const int n = Size();
    if (n == 0) return;
    const Geometry g = Layout();
    QFont small = font();
    small.setPointSizeF(std::clamp(g.cell * 0.55, 5.0, 9.0));
    painter.setFont(small);
    painter.setPen(Qt::black);
    for (int i = 0; i < n; ++i) {
        const QString label = QString::fromStdString(LabelUtf8(cls_, SlotAt(i)));
        painter.drawText(QRect(0, g.top + i * g.cell, g.left - 2, g.cell),
                         Qt::AlignRight | Qt::AlignVCenter, label);
        painter.drawText(QRect(g.left + i * g.cell, 0, g.cell, g.top - 1),
                         Qt::AlignHCenter | Qt::AlignBottom, label);
    }
    // With nothing counted the divisor becomes 1, so every share of 0 is painted white rather than
    // dividing 0 by 0.
    const double most = top_ > 0 ? top_ : 1;
    for (int row = 0; row < n; ++row) {
        for (int column = 0; column < n; ++column) {
            const double share = total_ > 0 ? static_cast<double>(CountAt(row, column)) * 100 /
                                                  static_cast<double>(total_)
                                            : 0;
            painter.fillRect(CellRect(row, column), ColourOf(share / most));
        }
    }
    painter.setPen(QColor(210, 210, 210));
    // A one-pixel outline extends one pixel beyond its rectangle at the right and bottom; the
    // adjustment keeps it on the grid.
    painter.drawRect(QRect(g.left, g.top, n * g.cell, n * g.cell).adjusted(0, 0, -1, -1));

    // The scale: the top share above, 0 below.
    const int x = g.left + n * g.cell + 10;
    const QRect bar(x, g.top, 12, n * g.cell);
    QLinearGradient gradient(bar.topLeft(), bar.bottomLeft());
    // Eleven stops follow the square root curve of the cells; two end colours alone would blend
    // evenly and not match them.
    for (int k = 0; k <= 10; ++k) gradient.setColorAt(k / 10.0, ColourOf(1 - k / 10.0));
    painter.fillRect(bar, gradient);
    painter.setPen(Qt::black);
    painter.drawRect(bar.adjusted(0, 0, -1, -1));
    const NumberFormat format = LocaleNumberFormat();
    const QString topText =
        QString::fromStdString(TrimmedDecimal(top_, format, 2)) + QStringLiteral(" %");
    // The texts begin 24 pixels right of the grid and are 64 - 26 = 38 wide, ending at 62, within
    // kScaleWidth.
    painter.drawText(QRect(bar.right() + 3, bar.top(), kScaleWidth - 26, 14),
                     Qt::AlignLeft | Qt::AlignTop, topText);
    painter.drawText(QRect(bar.right() + 3, bar.bottom() - 14, kScaleWidth - 26, 14),
                     Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("0 %"));
}

}  // namespace tallix
