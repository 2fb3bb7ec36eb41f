/*
 * Shows the letter shares of a text as bars beside those of a norm, with a line below on how well
 * they fit. The setters store their input (counts, norms, shown class, order) and then call
 * Redraw, which derives the bars, the axes, the legend and the fit line from that state. The
 * tooltips read the bars Redraw left behind, and the saved image is painted from the view and the
 * fit label, so both match what is on screen.
 */
#include "present/chart_page.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSvgGenerator>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "present/locale_number_format.h"
#include "present/window_text.h"
#include "results/fit_text.h"

namespace tallix {

namespace {

// Anything but Rus gives 1, so Sign has to be turned away earlier, as SetNorm and ShowClass do.
std::size_t ClassIndex(CharClass c) { return c == CharClass::Rus ? 0 : 1; }

// A top for the share axis and its step, so that the ticks fall on whole percents.
std::pair<double, double> AxisTop(double highest) {
    // A highest share of 11.2 takes step 2 and top ceil(5.6) * 2 = 12. With a highest share of 0
    // the top is one step, so the axis never has zero height.
    const double step = highest <= 5 ? 1 : highest <= 12 ? 2 : highest <= 30 ? 5 : 10;
    return {std::max(step, std::ceil(highest / step) * step), step};
}

}  // namespace

// Builds the widgets from top to bottom and ends with Redraw, which uses the chart, the labels and
// the menu and so needs them all to exist.
ChartPage::ChartPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ChartPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);

    auto* switches = new QHBoxLayout;
    classes_ = MakeClassButtons(this, tr("Русские буквы"), tr("Английские буквы"),
                                QStringLiteral("Chart"), [this](CharClass c) { ShowClass(c); });
    alphabet_ = new QRadioButton(tr("По алфавиту"), this);
    byShare_ = new QRadioButton(tr("По доле"), this);
    alphabet_->setObjectName(QStringLiteral("ChartAlphabet"));
    byShare_->setObjectName(QStringLiteral("ChartByShare"));
    // A group of their own makes these two exclude each other without affecting other radio
    // buttons that have the same parent.
    auto* orders = new QButtonGroup(this);
    orders->addButton(alphabet_);
    orders->addButton(byShare_);
    // Checked before the signals are connected: the handler would call Redraw while the chart is
    // not yet there.
    alphabet_->setChecked(true);
    switches->addWidget(classes_.russian);
    switches->addWidget(classes_.english);
    switches->addStretch(1);
    switches->addWidget(alphabet_);
    switches->addWidget(byShare_);
    layout->addLayout(switches);
    connect(alphabet_, &QRadioButton::toggled, this, [this](bool on) {
        // A switch makes both buttons emit toggled; acting only on the one turned on gives a
        // single redraw.
        if (on) SetOrder(BarOrder::Alphabet);
    });
    connect(byShare_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) SetOrder(BarOrder::ByShare);
    });

    chart_ = new QChart;
    chart_->setMargins(QMargins(2, 2, 2, 2));
    chart_->setBackgroundRoundness(0);
    chart_->setLocalizeNumbers(true);
    chart_->setLocale(QLocale());
    chart_->legend()->setAlignment(Qt::AlignTop);
    QFont small = font();
    small.setPointSizeF(7.5);
    chart_->legend()->setFont(small);

    series_ = new QBarSeries;
    runSet_ = new QBarSet(tr("Текст"));
    normSet_ = new QBarSet(tr("Норма"));
    // The text's set goes first and the norm's second; Redraw relies on this order to find the
    // norm's legend marker.
    series_->append(runSet_);
    series_->append(normSet_);
    series_->setBarWidth(0.9);
    chart_->addSeries(series_);

    letterAxis_ = new QBarCategoryAxis;
    letterAxis_->setLabelsFont(small);
    letterAxis_->setTruncateLabels(false);  // one letter always fits; never "..."
    // An axis has to belong to the chart before the series can be attached to it.
    chart_->addAxis(letterAxis_, Qt::AlignBottom);
    series_->attachAxis(letterAxis_);
    shareAxis_ = new QValueAxis;
    shareAxis_->setLabelFormat(QStringLiteral("%.0f %"));
    shareAxis_->setLabelsFont(small);
    // Six ticks over 0 to 10 make steps of 2; this range stands until the first run is drawn.
    shareAxis_->setRange(0, 10);
    shareAxis_->setTickCount(6);
    chart_->addAxis(shareAxis_, Qt::AlignLeft);
    series_->attachAxis(shareAxis_);

    view_ = new QChartView(chart_, this);
    view_->setObjectName(QStringLiteral("ChartView"));
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(view_, 1);
    connect(view_, &QWidget::customContextMenuRequested, this, &ChartPage::ShowContextMenu);

    for (QBarSet* set : {runSet_, normSet_}) {
        connect(set, &QBarSet::hovered, this, [this](bool status, int index) {
            // Both sets are filled in the order of bars_, so the index means the same letter
            // whichever of the two bars is under the mouse.
            hoveredBar_ = status ? index : -1;
            if (status) {
                QToolTip::showText(QCursor::pos(), ToolTipOf(index), view_);
            } else {
                QToolTip::hideText();
            }
        });
    }
    // The view answers the toolkit's tooltip event itself, with the tooltip of the item under
    // the mouse, which the bars have none of: that hid the bar's text at once.
    view_->viewport()->installEventFilter(this);
    // A drop on the chart goes to the window, as on the other pages.
    view_->setAcceptDrops(false);
    view_->viewport()->setAcceptDrops(false);

    readLabel_ = new QLabel(this);
    readLabel_->setObjectName(QStringLiteral("ChartRead"));

    fitLabel_ = new QLabel(this);
    fitLabel_->setObjectName(QStringLiteral("ChartFit"));
    QFont fitFont = font();
    fitFont.setPointSizeF(8);
    fitLabel_->setFont(fitFont);
    readLabel_->setFont(fitFont);
    layout->addWidget(readLabel_);
    fitLabel_->setToolTip(
        tr("Хи-квадрат: насколько счёт букв текста расходится с нормой (0 — совпадает).\n"
           "Расстояние: какую долю букв пришлось бы заменить, чтобы доли совпали с нормой.\n"
           "Индекс совпадений: вероятность, что две случайные буквы текста одинаковы;\n"
           "шифр простой замены его сохраняет, текст другого языка — нет."));
    layout->addWidget(fitLabel_);

    menu_ = new QMenu(this);
    QAction* save = menu_->addAction(WindowText(kSaveChartItem));
    connect(save, &QAction::triggered, this, &ChartPage::SaveRequested);

    // With no run set yet, this leaves the chart empty and the save item disabled.
    Redraw();
}

ChartPage::~ChartPage() = default;

// Without `shares` the class has no norm, and `problem`, if not empty, is shown in place of the
// fit line.
void ChartPage::SetNorm(CharClass c, std::optional<std::vector<double>> shares, QString problem) {
    if (c == CharClass::Sign) return;
    norms_[ClassIndex(c)] = Norm{std::move(shares), std::move(problem)};
    Redraw();
}

bool ChartPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip && watched == view_->viewport() && hoveredBar_ >= 0) {
        const QString text = ToolTipOf(hoveredBar_);
        if (!text.isEmpty()) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text, view_);
            // True keeps the event from the view, whose own answer would hide the text just shown.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ChartPage::SetRun(std::vector<Count> rus, std::vector<Count> eng, QString source,
                       QString readText) {
    rus_ = std::move(rus);
    eng_ = std::move(eng);
    source_ = std::move(source);
    readLabel_->setText(readText);
    // Taken from the member, since `source` has been moved from by now.
    readLabel_->setToolTip(source_);
    hasRun_ = true;
    Redraw();
}

void ChartPage::ShowClass(CharClass c) {
    if (c == CharClass::Sign) return;
    shown_ = c;
    classes_.Check(c);
    Redraw();
}

void ChartPage::SetOrder(BarOrder order) {
    order_ = order;
    QRadioButton* button = order == BarOrder::Alphabet ? alphabet_ : byShare_;
    // The check would otherwise come back here through toggled and redraw twice. The other button
    // still emits its toggled(false), which its handler ignores.
    const QSignalBlocker quiet(button);
    button->setChecked(true);
    Redraw();
}

QString ChartPage::ToolTipOf(int index) const {
    // Redraw replaces bars_ without resetting hoveredBar_, so a remembered index may lie past the
    // end of a shorter list.
    if (index < 0 || static_cast<std::size_t>(index) >= bars_.size()) return {};
    const LetterBar& bar = bars_[static_cast<std::size_t>(index)];
    const NumberFormat format = LocaleNumberFormat();
    const QString share = QString::fromStdString(DecimalText(bar.share, 2, format));
    const QString label = QString::fromStdString(bar.label);
    const QString count = QString::fromStdString(CountText(bar.count));
    if (!bar.normShare) return tr("%1: %2 — %3 %").arg(label, count, share);
    return tr("%1: %2 — %3 % (норма %4 %)")
        .arg(label, count, share, QString::fromStdString(DecimalText(*bar.normShare, 2, format)));
}

QString ChartPage::FitText() const { return fitLabel_->text(); }

QString ChartPage::FitLineText(const LetterFit& fit) const {
    if (fit.letters == 0) {
        return shown_ == CharClass::Rus ? tr("Русских букв в тексте нет")
                                        : tr("Английских букв в тексте нет");
    }
    // From here on chiSquare and distance are dereferenced unchecked: a fit with letters must
    // carry both. Only coincidence may be missing, and then shows as a dash.
    const NumberFormat format = LocaleNumberFormat();
    const auto decimal = [&format](double value, int places) {
        return QString::fromStdString(DecimalText(value, places, format));
    };
    return tr("Хи-квадрат %1 (%2 ст. свободы), расстояние %3 %, индекс совпадений %4 (у нормы %5)")
        .arg(decimal(*fit.chiSquare, 2), QString::number(fit.degreesOfFreedom),
             decimal(*fit.distance, 2),
             fit.coincidence ? decimal(*fit.coincidence, 4) : QStringLiteral("—"),
             decimal(fit.normCoincidence, 4));
}

// Rebuilds the whole display from the stored state, so callers change their member first and then
// call this. Sets and axis are emptied before refilling, which keeps value i of either set on
// letter i of the axis.
void ChartPage::Redraw() {
    const Norm& norm = norms_[ClassIndex(shown_)];
    const std::vector<double>* shares = norm.shares ? &*norm.shares : nullptr;
    runSet_->remove(0, runSet_->count());
    normSet_->remove(0, normSet_->count());
    letterAxis_->clear();
    const QList<QLegendMarker*> markers = chart_->legend()->markers(series_);
    // The legend has one marker for each bar set; the norm's entry is hidden while there is no
    // norm to draw.
    if (markers.size() == 2) markers[1]->setVisible(shares != nullptr);
    // The save item must stay the first action of the menu for this to reach it.
    menu_->actions().front()->setEnabled(hasRun_);
    if (!hasRun_) {
        bars_.clear();
        fit_.reset();
        fitLabel_->clear();
        return;
    }

    const std::vector<Count>& counts = shown_ == CharClass::Rus ? rus_ : eng_;
    bars_ = LetterBars(shown_, counts, shares, order_);
    QStringList letters;
    QList<qreal> runValues, normValues;
    double highest = 0;
    for (const LetterBar& bar : bars_) {
        letters << QString::fromStdString(bar.label);
        runValues << bar.share;
        // A letter without a norm share gets 0, so that the later values do not slip to the wrong
        // letters.
        normValues << bar.normShare.value_or(0);
        highest = std::max({highest, bar.share, bar.normShare.value_or(0)});
    }
    runSet_->append(runValues);
    if (shares != nullptr) normSet_->append(normValues);
    letterAxis_->append(letters);
    const auto [top, step] = AxisTop(highest);
    shareAxis_->setRange(0, top);
    // Ticks count both ends: top 12 with step 2 gives 6 + 1 = 7. Rounding guards against a
    // quotient just below a whole number.
    shareAxis_->setTickCount(static_cast<int>(std::lround(top / step)) + 1);

    if (shares != nullptr) {
        // MeasureFit gets exactly SlotCount entries: surplus counts are dropped and missing ones
        // stay 0.
        std::vector<Count> letterCounts(static_cast<std::size_t>(SlotCount(shown_)), 0);
        std::copy_n(counts.begin(), std::min(counts.size(), letterCounts.size()),
                    letterCounts.begin());
        fit_ = MeasureFit(letterCounts, *shares);
        fitLabel_->setText(FitLineText(*fit_));
    } else {
        fit_.reset();
        fitLabel_->setText(norm.problem.isEmpty() ? tr("Нормы для сравнения нет") : norm.problem);
    }
}

// The position comes in the view's coordinates; popup returns at once, and the choice arrives
// through the action's signal.
void ChartPage::ShowContextMenu(const QPoint& at) { menu_->popup(view_->mapToGlobal(at)); }

QString ChartPage::ReadText() const { return readLabel_->text(); }

// Up to two parts joined by a line break: the source, then the class with its fit line. Either is
// left out when empty, so the title may be empty too.
QString ChartPage::SavedTitle() const {
    QStringList lines;
    if (!source_.isEmpty()) lines << source_;
    if (!fitLabel_->text().isEmpty()) {
        lines << (shown_ == CharClass::Rus ? tr("Русские буквы") : tr("Английские буквы")) +
                     QStringLiteral(": ") + fitLabel_->text();
    }
    return lines.join(QLatin1Char('\n'));
}

namespace {

QFont TitleFont(const QFont& base) {
    QFont font = base;
    font.setPointSizeF(8);
    return font;
}

}  // namespace

int ChartPage::TitleHeight() const {
    const QString title = SavedTitle();
    if (title.isEmpty()) return 0;
    const auto lines = static_cast<int>(title.count(QLatin1Char('\n'))) + 1;
    // Must use the same font and title as Image, which draws into this space. The 6 extra pixels
    // include the 3 Image leaves above the first line: two lines spaced 13 apart take 2 * 13 + 6 =
    // 32.
    return QFontMetrics(TitleFont(font())).lineSpacing() * lines + 6;
}

QSize ChartPage::ImageSize() const {
    // A view that has no size yet is given 620 x 240, so an image can be made all the same; a
    // title 32 high then makes it 620 x 272.
    const QSize chartSize = view_->size().isEmpty() ? QSize(620, 240) : view_->size();
    return {chartSize.width(), chartSize.height() + TitleHeight()};
}

QByteArray ChartPage::Image(ImageFormat format) const {
    const QString title = SavedTitle();
    const QFont titleFont = TitleFont(font());
    const QFontMetrics metrics(titleFont);
    const int titleHeight = TitleHeight();
    const QSize size = ImageSize();
    const QSize chartSize(size.width(), size.height() - titleHeight);
    // One painting routine serves both formats, in the logical coordinates of ImageSize, so PNG
    // and SVG have the same layout.
    const auto paint = [&](QPainter& painter) {
        if (titleHeight > 0) {
            painter.setFont(titleFont);
            painter.setPen(Qt::black);
            int y = 3 + metrics.ascent();
            for (const QString& line : title.split(QLatin1Char('\n'))) {
                // Cutting in the middle keeps the start and the end of a long line; the 8 pixels
                // are a margin of 4 on each side.
                painter.drawText(4, y, metrics.elidedText(line, Qt::ElideMiddle, size.width() - 8));
                y += metrics.lineSpacing();
            }
        }
        view_->render(&painter, QRectF(QPointF(0, titleHeight), QSizeF(chartSize)));
    };
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (format == ImageFormat::Png) {
        // Twice the pixels with a device ratio of 2: 620 x 272 becomes 1240 x 544, sharper while
        // `paint` keeps its coordinates.
        QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        // A new QImage holds undefined pixels, and the title strip is not covered by the chart.
        image.fill(Qt::white);
        QPainter painter(&image);
        paint(painter);
        // Painting has to be finished before the image is encoded.
        painter.end();
        image.save(&buffer, "PNG");
    } else {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setResolution(96);  // so that the stated size in mm gives the same pixels
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(tr("Диаграмма"));
        svg.setDescription(title);
        QPainter painter(&svg);
        paint(painter);
        painter.end();
    }
    return bytes;
}

}  // namespace tallix
