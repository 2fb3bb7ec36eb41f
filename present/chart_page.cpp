#include "present/chart_page.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QHBoxLayout>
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

#include "results/fit_text.h"

namespace tallix {

namespace {

NumberFormat LocaleFormat() { return NumberFormat{QLocale().decimalPoint().toStdString()}; }

std::size_t ClassIndex(CharClass c) { return c == CharClass::Rus ? 0 : 1; }

// A top for the share axis and its step, so that the ticks fall on whole percents.
std::pair<double, double> AxisTop(double highest) {
    const double step = highest <= 5 ? 1 : highest <= 12 ? 2 : highest <= 30 ? 5 : 10;
    return {std::max(step, std::ceil(highest / step) * step), step};
}

}  // namespace

ChartPage::ChartPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ChartPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);

    auto* switches = new QHBoxLayout;
    russian_ = new QRadioButton(QString::fromUtf8("Русские буквы"), this);
    english_ = new QRadioButton(QString::fromUtf8("Английские буквы"), this);
    alphabet_ = new QRadioButton(QString::fromUtf8("По алфавиту"), this);
    byShare_ = new QRadioButton(QString::fromUtf8("По доле"), this);
    russian_->setObjectName(QStringLiteral("ChartRussian"));
    english_->setObjectName(QStringLiteral("ChartEnglish"));
    alphabet_->setObjectName(QStringLiteral("ChartAlphabet"));
    byShare_->setObjectName(QStringLiteral("ChartByShare"));
    auto* classes = new QButtonGroup(this);
    classes->addButton(russian_);
    classes->addButton(english_);
    auto* orders = new QButtonGroup(this);
    orders->addButton(alphabet_);
    orders->addButton(byShare_);
    russian_->setChecked(true);
    alphabet_->setChecked(true);
    switches->addWidget(russian_);
    switches->addWidget(english_);
    switches->addStretch(1);
    switches->addWidget(alphabet_);
    switches->addWidget(byShare_);
    layout->addLayout(switches);
    connect(russian_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) ShowClass(CharClass::Rus);
    });
    connect(english_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) ShowClass(CharClass::Eng);
    });
    connect(alphabet_, &QRadioButton::toggled, this, [this](bool on) {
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
    runSet_ = new QBarSet(QString::fromUtf8("Текст"));
    normSet_ = new QBarSet(QString::fromUtf8("Норма"));
    series_->append(runSet_);
    series_->append(normSet_);
    series_->setBarWidth(0.9);
    chart_->addSeries(series_);

    letterAxis_ = new QBarCategoryAxis;
    letterAxis_->setLabelsFont(small);
    letterAxis_->setTruncateLabels(false);  // one letter always fits; never "..."
    chart_->addAxis(letterAxis_, Qt::AlignBottom);
    series_->attachAxis(letterAxis_);
    shareAxis_ = new QValueAxis;
    shareAxis_->setLabelFormat(QStringLiteral("%.0f %"));
    shareAxis_->setLabelsFont(small);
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
            if (status) {
                QToolTip::showText(QCursor::pos(), ToolTipOf(index), view_);
            } else {
                QToolTip::hideText();
            }
        });
    }

    fitLabel_ = new QLabel(this);
    fitLabel_->setObjectName(QStringLiteral("ChartFit"));
    QFont fitFont = font();
    fitFont.setPointSizeF(8);
    fitLabel_->setFont(fitFont);
    fitLabel_->setToolTip(QString::fromUtf8(
        "Хи-квадрат: насколько счёт букв текста расходится с нормой (0 — совпадает).\n"
        "Расстояние: какую долю букв пришлось бы заменить, чтобы доли совпали с нормой.\n"
        "Индекс совпадений: вероятность, что две случайные буквы текста одинаковы;\n"
        "шифр простой замены его сохраняет, текст другого языка — нет."));
    layout->addWidget(fitLabel_);

    menu_ = new QMenu(this);
    QAction* save = menu_->addAction(QString::fromUtf8(kSaveChartItem));
    connect(save, &QAction::triggered, this, &ChartPage::SaveRequested);

    Redraw();
}

ChartPage::~ChartPage() = default;

void ChartPage::SetNorm(CharClass c, std::optional<std::vector<double>> shares, QString problem) {
    if (c == CharClass::Sign) return;
    norms_[ClassIndex(c)] = Norm{std::move(shares), std::move(problem)};
    Redraw();
}

void ChartPage::SetRun(std::vector<Count> rus, std::vector<Count> eng) {
    rus_ = std::move(rus);
    eng_ = std::move(eng);
    hasRun_ = true;
    Redraw();
}

void ChartPage::ShowClass(CharClass c) {
    if (c == CharClass::Sign) return;
    shown_ = c;
    QRadioButton* button = c == CharClass::Rus ? russian_ : english_;
    const QSignalBlocker quiet(button);
    button->setChecked(true);
    Redraw();
}

void ChartPage::SetOrder(BarOrder order) {
    order_ = order;
    QRadioButton* button = order == BarOrder::Alphabet ? alphabet_ : byShare_;
    const QSignalBlocker quiet(button);
    button->setChecked(true);
    Redraw();
}

QString ChartPage::ToolTipOf(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= bars_.size()) return {};
    return QString::fromStdString(
        BarToolTip(bars_[static_cast<std::size_t>(index)], LocaleFormat()));
}

QString ChartPage::FitText() const { return fitLabel_->text(); }

void ChartPage::Redraw() {
    const Norm& norm = norms_[ClassIndex(shown_)];
    const std::vector<double>* shares = norm.shares ? &*norm.shares : nullptr;
    runSet_->remove(0, runSet_->count());
    normSet_->remove(0, normSet_->count());
    letterAxis_->clear();
    const QList<QLegendMarker*> markers = chart_->legend()->markers(series_);
    if (markers.size() == 2) markers[1]->setVisible(shares != nullptr);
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
        normValues << bar.normShare.value_or(0);
        highest = std::max({highest, bar.share, bar.normShare.value_or(0)});
    }
    runSet_->append(runValues);
    if (shares != nullptr) normSet_->append(normValues);
    letterAxis_->append(letters);
    const auto [top, step] = AxisTop(highest);
    shareAxis_->setRange(0, top);
    shareAxis_->setTickCount(static_cast<int>(std::lround(top / step)) + 1);

    if (shares != nullptr) {
        std::vector<Count> letterCounts(static_cast<std::size_t>(SlotCount(shown_)), 0);
        std::copy_n(counts.begin(), std::min(counts.size(), letterCounts.size()),
                    letterCounts.begin());
        fit_ = MeasureFit(letterCounts, *shares);
        fitLabel_->setText(QString::fromStdString(FitLine(shown_, *fit_, LocaleFormat())));
    } else {
        fit_.reset();
        fitLabel_->setText(norm.problem.isEmpty() ? QString::fromUtf8("Нормы для сравнения нет")
                                                  : norm.problem);
    }
}

void ChartPage::ShowContextMenu(const QPoint& at) { menu_->popup(view_->mapToGlobal(at)); }

QByteArray ChartPage::Image(ImageFormat format) const {
    const QSize size = view_->size().isEmpty() ? QSize(620, 240) : view_->size();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (format == ImageFormat::Png) {
        QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::white);
        QPainter painter(&image);
        view_->render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
        painter.end();
        image.save(&buffer, "PNG");
    } else {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setResolution(96);  // so that the stated size in mm gives the same pixels
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(QString::fromUtf8("Диаграмма"));
        QPainter painter(&svg);
        view_->render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
        painter.end();
    }
    return bytes;
}

}  // namespace tallix
