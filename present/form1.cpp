/*
 * Builds the main window from a fixed layout in twips and carries a run from the start button to
 * the result lists and the chart. The constructor makes menus and controls; Load then resets the
 * state and refuses a second copy, and LoadNorms supplies the chart's norms. Command1Click counts
 * on the interface thread with running_ set, and the close, drag and drop handlers consult that
 * flag, because events can be processed while the count is under way. A dropped path is only
 * passed on by a signal and changes nothing here.
 */
#include "present/form1.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFont>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTime>
#include <QTimer>
#include <QUrl>

#include "core/program_info.h"
#include "results/captions.h"
#include "present/chart_page.h"
#include "present/client_area.h"
#include "present/layout_fonts.h"
#include "present/menu_bar_style.h"
#include "present/message_boxes.h"
#include "present/progress_bar_sink.h"
#include "present/result_list.h"
#include "present/run_messages.h"
#include "present/window_geometry.h"

// Q_INIT_RESOURCE declares the resource function where it is used, so it has to stand in a
// function outside any namespace.
static void InitPresentResources() { Q_INIT_RESOURCE(present); }

namespace tallix {

namespace {

// The layout, in twips: left, top, width, height within the control's container.
struct TwipRect {
    int left, top, width, height;
};
constexpr int kClientWidth = 9795;
constexpr int kClientHeight = 5550;
constexpr TwipRect kTabStrip{120, 60, 9615, 4935};
// Page frames are placed in the client area, not in the strip: they end at 480 + 4455 = 4935,
// above the strip's lower edge at 60 + 4935 = 4995.
constexpr int kPageTop = 480;
constexpr int kPageWidth = 9495;
constexpr int kPageHeight = 4455;
// Reaches down to 5100 + 435 = 5535, while the status bar starts at 5295. The rectangles overlap,
// so the order in which BuildControls creates the widgets decides which one is on top.
constexpr TwipRect kProgressBar{1500, 5100, 5595, 435};
constexpr TwipRect kCommand1{7140, 5100, 2595, 435};
constexpr TwipRect kStatusBar{0, 5295, 9795, 255};
constexpr int kClockPanelWidth = 1000;
constexpr int kWindowLeft = 1320;
constexpr int kWindowTop = 1410;

struct LabelLayout {
    const char* name;
    TwipRect rect;
    const char* caption;
};
constexpr LabelLayout kGeneralLabels[3] = {
    {"Label1", {660, 240, 1875, 315}, "Русские буквы"},
    {"Label2", {3480, 240, 2355, 315}, "Английские буквы"},
    {"Label3", {6840, 240, 1995, 315}, "Знаки и цифры"},
};
constexpr LabelLayout kDetailsLabels[3] = {
    {"Label4", {660, 240, 1935, 375}, "Русские буквы"},
    {"Label5", {3480, 240, 2355, 315}, "Английские буквы"},
    {"Label6", {6840, 240, 1875, 375}, "Знаки и цифры"},
};
// Columns are 3120 apart and 3105 wide, which leaves 15 twips between lists; the last ends at 6300
// + 3105 = 9405, within the page's 9495.
constexpr int kListLefts[3] = {60, 3180, 6300};
constexpr int kListTop = 600;
constexpr int kListWidth = 3105;
constexpr int kListHeight = 3795;

QRect PxRect(const TwipRect& r) {
    // Position and size are converted separately, so the right edge is Px(left) + Px(width), which
    // rounding may make differ from Px(left + width).
    return QRect(Px(r.left), Px(r.top), Px(r.width), Px(r.height));
}

QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// Each refusal comes back as an empty array, the one thing the drag and drop handlers test for.
QByteArray SingleLocalPath(const QMimeData* mime) {
    if (mime == nullptr || !mime->hasUrls()) return {};
    const QList<QUrl> urls = mime->urls();
    if (urls.size() != 1) return {};
    const QUrl& url = urls.front();
    if (!url.isLocalFile()) return {};
    // isLocalFile looks only at the scheme, so a file URL that names another computer would pass
    // it; the host is checked for that reason.
    if (!url.host().isEmpty() && url.host() != QLatin1String("localhost")) return {};
    // From the encoded path, so that names that are not valid UTF-8 keep their bytes.
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

// Receives the reports of one run. It lives on the stack of Command1Click and refers to the window
// and its progress bar, so it must not outlive them.
class Form1::RunFeedback final : public RunObserver {
public:
    explicit RunFeedback(Form1& window) : window_(window), sink_(window.progressBar1_) {}

    void RunStarted() override {
        window_.setWindowTitle(QString::fromUtf8(kRunningCaption));
        // The count is about to occupy this thread, so pending events are handled now to let the
        // new caption appear. User input is left out, so a click or key cannot start something in
        // between.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ProgressSink* Progress() override { return &sink_; }
    ProgressBarSink& Sink() { return sink_; }

private:
    Form1& window_;
    ProgressBarSink sink_;
};

Form1::Form1(Services services) : services_(std::move(services)) {
    // Must run before the icon is loaded from its resource path below.
    InitPresentResources();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8(ProgramInfo::kWindowCaption));
    setWindowIcon(QIcon(QStringLiteral(":/icons/tallix.png")));
    // CustomizeWindowHint turns off the default title bar hints, leaving those listed: there is no
    // maximize button, in keeping with the fixed size set below.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    RegisterLayoutFontSubstitutes();
    auto* barStyle = new MenuBarStyle;
    // QWidget::setStyle does not take ownership, so the menu bar is made the parent and deletes
    // the style with itself.
    barStyle->setParent(menuBar());
    menuBar()->setStyle(barStyle);
    menus_ = BuildForm1Menus(menuBar());
    BuildControls();
    setAcceptDrops(true);

    // At start the page in sight is the one of the selected first tab.
    TSClick();

    // Taken after the menu bar and the fixed-size client area exist, so that the hint covers both.
    setFixedSize(sizeHint());
    move(Px(kWindowLeft), Px(kWindowTop));
}

Form1::~Form1() = default;

void Form1::BuildControls() {
    client_ = new ClientArea(this);
    client_->setObjectName(QStringLiteral("ClientArea"));
    client_->setFixedSize(Px(kClientWidth), Px(kClientHeight));
    setCentralWidget(client_);

    const QRect tsRect = PxRect(kTabStrip);
    ts_ = new QTabBar(client_);
    ts_->setObjectName(QStringLiteral("TS"));
    ts_->setFont(LayoutFont("Times New Roman CYR", 9.75));
    ts_->setDrawBase(false);
    ts_->setExpanding(false);
    ts_->addTab(QString::fromUtf8("Общая статистика"));
    ts_->addTab(QString::fromUtf8("Детали"));
    const int tabHeight = ts_->sizeHint().height();
    ts_->setGeometry(tsRect.left(), tsRect.top(), tsRect.width(), tabHeight);

    // The display area of the tab strip, below its row of tabs.
    tsPane_ = new QFrame(client_);
    tsPane_->setObjectName(QStringLiteral("TSPane"));
    tsPane_->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    // The pane starts one pixel above the end of the tabs and is one pixel taller to make up for
    // it: (tabHeight - 1) + (height - tabHeight + 1) = height, so its bottom stays at the strip's
    // lower edge.
    tsPane_->setGeometry(tsRect.left(), tsRect.top() + tabHeight - 1, tsRect.width(),
                         tsRect.height() - tabHeight + 1);
    // The pane was created later and would otherwise cover the pixel row it shares with the tabs.
    ts_->raise();

    const QFont labelFont = LayoutFont("Times New Roman", 14.25);
    for (int page = 0; page < 2; ++page) {
        auto* frame = new QFrame(client_);
        frame->setObjectName(QStringLiteral("Frame%1").arg(page));
        frame->setFrameStyle(QFrame::NoFrame);
        // Left 0 is provisional: TSClick moves every frame to its shown or hidden position.
        frame->setGeometry(0, Px(kPageTop), Px(kPageWidth),
                           Px(kPageHeight));
        const LabelLayout* labels = page == 0 ? kGeneralLabels : kDetailsLabels;
        for (int i = 0; i < 3; ++i) {
            auto* label = new QLabel(QString::fromUtf8(labels[i].caption), frame);
            label->setObjectName(QString::fromLatin1(labels[i].name));
            label->setFont(labelFont);
            label->setGeometry(PxRect(labels[i].rect));
            // Ids run on across the pages: page 1, column 2 gives 1 * 3 + 2 = 5. Reordering ListId
            // would put lists under the wrong labels.
            const auto id = static_cast<ListId>(page * 3 + i);
            auto* list = new ResultList(id, frame);
            list->setGeometry(Px(kListLefts[i]), Px(kListTop), Px(kListWidth), Px(kListHeight));
            lists_[static_cast<std::size_t>(id)] = list;
        }
        frames_[static_cast<std::size_t>(page)] = frame;
    }
    // The chart page: the third tab, over the same display area as the two list pages.
    ts_->addTab(QString::fromUtf8("Диаграмма"));
    auto* chartFrame = new QFrame(client_);
    chartFrame->setObjectName(QStringLiteral("Frame2"));
    chartFrame->setFrameStyle(QFrame::NoFrame);
    chartFrame->setGeometry(0, Px(kPageTop), Px(kPageWidth), Px(kPageHeight));
    chart_ = new ChartPage(chartFrame);
    chart_->setGeometry(0, 0, chartFrame->width(), chartFrame->height());
    frames_[2] = chartFrame;
    // Connected only once all the frames exist. Adding the first tab already changes the current
    // index, and TSClick would then call through null entries of frames_.
    connect(ts_, &QTabBar::currentChanged, this, [this](int) { TSClick(); });

    sb1_ = new QStatusBar(client_);
    sb1_->setObjectName(QStringLiteral("SB1"));
    sb1_->setSizeGripEnabled(false);
    sb1_->setFont(LayoutFont("Comic Sans MS", 11.25));
    sb1_->setGeometry(PxRect(kStatusBar));
    clock_ = new QLabel(sb1_);
    clock_->setObjectName(QStringLiteral("ClockPanel"));
    clock_->setFixedWidth(Px(kClockPanelWidth));
    clock_->setAlignment(Qt::AlignCenter);
    sb1_->addWidget(clock_);
    // Fills the label at once; the timer's first tick comes a second later.
    UpdateClock();
    auto* clockTimer = new QTimer(this);
    clockTimer->setInterval(1000);
    connect(clockTimer, &QTimer::timeout, this, &Form1::UpdateClock);
    clockTimer->start();

    // Above the status bar, which would otherwise cover their lower half.
    progressBar1_ = new QProgressBar(client_);
    progressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar1_->setTextVisible(false);
    progressBar1_->setRange(0, ProgressBarSink::kBarSteps);
    progressBar1_->setValue(0);
    progressBar1_->setGeometry(PxRect(kProgressBar));

    command1_ = new QPushButton(QString::fromUtf8("Рассчёт"), client_);
    command1_->setObjectName(QStringLiteral("Command1"));
    command1_->setFont(LayoutFont("Times New Roman", 14.25));
    command1_->setGeometry(PxRect(kCommand1));
    command1_->setDefault(true);
    command1_->setEnabled(false);
    connect(command1_, &QPushButton::clicked, this, &Form1::Command1Click);
}

bool Form1::Load() {
    state_.Load();
    command1_->setEnabled(false);
    if (services_.anotherCopyRunning && services_.anotherCopyRunning()) {
        Boxes().Show(nullptr, QString::fromUtf8("Проект уже запущен!"),
                     QString::fromUtf8(ProgramInfo::kTitle));
        return false;
    }
    return true;
}

NumberFormat Form1::LocaleNumberFormat() {
    return NumberFormat{QLocale().decimalPoint().toStdString()};
}

void Form1::UpdateClock() {
    const QString now = QTime::currentTime().toString(QStringLiteral("HH:mm"));
    // The tick comes every second but the text changes once a minute, so the label is left alone
    // in between.
    if (clock_->text() != now) clock_->setText(now);
}

void Form1::TSClick() {
    const int selected = ts_->currentIndex();
    for (int i = 0; i < static_cast<int>(frames_.size()); ++i) {
        QFrame* frame = frames_[static_cast<std::size_t>(i)];
        const bool shown = selected == i;
        // Pages are moved out of sight, not hidden; disabling them as well keeps their controls
        // from taking keyboard focus. The tab index doubles as the index into frames_, so tabs and
        // frames must keep the same order.
        frame->move(shown ? kShownPageLeft : kHiddenPageLeft, frame->y());
        frame->setEnabled(shown);
    }
}

void Form1::LoadNorms(const std::function<Result<LetterNorm>(CharClass)>& load) {
    for (CharClass c : {CharClass::Rus, CharClass::Eng}) {
        Result<LetterNorm> norm = load(c);
        // Null covers two cases, a failed load and a norm without letters of this class; `why`
        // tells them apart. Neither stops the loop from serving the other class.
        const std::vector<double>* shares = norm ? norm->Shares(c) : nullptr;
        if (shares != nullptr) {
            // SetNorm takes the shares by value, so they are copied before `norm` goes out of
            // scope.
            chart_->SetNorm(c, *shares);
        } else {
            const std::string why = norm ? "в норме нет букв этого языка" : norm.error();
            chart_->SetNorm(c, std::nullopt,
                            QString::fromUtf8("Норма не прочитана: ") + Utf8(why));
        }
    }
}

void Form1::RefreshChart() {
    std::vector<Count> rus, eng;
    // Slots count from 1 and the vector from 0, so slot s lands at index s - 1, as SetRun expects.
    for (int s = 1; s <= kRusSlots; ++s) rus.push_back(state_.Total(CharClass::Rus, s));
    for (int s = 1; s <= kEngSlots; ++s) eng.push_back(state_.Total(CharClass::Eng, s));
    chart_->SetRun(std::move(rus), std::move(eng));
}

void Form1::vivod(const ResultLists& lists) {
    for (int i = 0; i < kListCount; ++i) {
        const auto id = static_cast<ListId>(i);
        lists_[static_cast<std::size_t>(i)]->SetRows(lists[id]);
    }
}

void Form1::Command1Click() {
    // Events handled during a run could bring a second press, which must not start a nested count
    // on the same state_.
    if (running_) return;
    running_ = true;
    // Saved before RunStarted replaces the title with the running caption.
    const QString captionBefore = windowTitle();
    RunFeedback feedback(*this);
    RunOutcome outcome = RunCount(state_, *services_.fileSystem, &feedback);
    // Cleared before any box opens, so a close that arrives from here on goes through instead of
    // being put off.
    running_ = false;
    // The bar shows where the run really ended, also after a failure.
    if (outcome.kind != RunKind::NothingChosen) feedback.Sink().Flush();

    if (outcome.kind == RunKind::NothingChosen) {
        Boxes().Show(this, QString::fromUtf8(kNothingChosenText),
                     QString::fromUtf8(kNothingChosenTitle));
    } else if (!outcome.error) {
        setWindowTitle(captionBefore);
        Boxes().Show(this, FatalRunText(outcome));
    } else {
        const NumberFormat format = LocaleNumberFormat();
        vivod(BuildRows(state_, format));
        RefreshChart();
        setWindowTitle(Utf8(RunCaption(outcome.seconds, state_.totalChars, format)));
        if (outcome.notCounted() > 0) Boxes().Show(this, NotCountedText(outcome));
    }
    // Moved only after the last use of `outcome`, and stored before the signal so that listeners
    // can read LastOutcome.
    lastOutcome_ = std::move(outcome);
    emit RunFinished();
    // Queued rather than called directly, so that this handler returns before the window closes.
    if (closeAfterRun_) QTimer::singleShot(0, this, &QWidget::close);
}

void Form1::keyPressEvent(QKeyEvent* event) {
    // Command1 is the window's default button: Enter presses it while it is enabled.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the keypad carries KeypadModifier, which is masked out here; Enter with Shift, Ctrl
    // or Alt goes on to the base class.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && mods == Qt::NoModifier) {
        if (command1_->isEnabled()) command1_->click();
        // Accepted even when the button is disabled, so plain Enter ends here either way.
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void Form1::closeEvent(QCloseEvent* event) {
    if (running_) {
        // The run ends first; the window closes right after it.
        closeAfterRun_ = true;
        // Ignoring the event keeps the window open until Command1Click finds closeAfterRun_ set.
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void Form1::dragEnterEvent(QDragEnterEvent* event) {
    if (!running_ && !SingleLocalPath(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void Form1::dragMoveEvent(QDragMoveEvent* event) {
    // running_ is read afresh at each move, so the answer can change within one drag.
    if (!running_ && !SingleLocalPath(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void Form1::dropEvent(QDropEvent* event) {
    // Tested again at the drop itself; an empty path stands both for a run in progress and for
    // content that cannot be used.
    const QByteArray path = running_ ? QByteArray() : SingleLocalPath(event->mimeData());
    if (path.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit PathDropped(path);
}

}  // namespace tallix
