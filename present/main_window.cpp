#include "present/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFont>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabBar>
#include <QTime>
#include <QTimer>
#include <QUrl>
#include <new>

#include "core/parallel_run.h"
#include "core/program_info.h"
#include "platform/default_jobs.h"
#include "present/chart_page.h"
#include "present/client_area.h"
#include "present/layout_fonts.h"
#include "present/locale_number_format.h"
#include "present/menu_bar_style.h"
#include "present/message_boxes.h"
#include "present/ngram_page.h"
#include "present/result_list.h"
#include "present/run_messages.h"
#include "present/shared_progress.h"
#include "present/window_geometry.h"
#include "present/window_text.h"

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
constexpr int kPageTop = 480;
constexpr int kPageWidth = 9495;
constexpr int kPageHeight = 4455;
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
    {"Label1", {660, 240, 1875, 315}, QT_TRANSLATE_NOOP("tallix", "Русские буквы")},
    {"Label2", {3480, 240, 2355, 315}, QT_TRANSLATE_NOOP("tallix", "Английские буквы")},
    {"Label3", {6840, 240, 1995, 315}, QT_TRANSLATE_NOOP("tallix", "Знаки и цифры")},
};
constexpr LabelLayout kDetailsLabels[3] = {
    {"Label4", {660, 240, 1935, 375}, QT_TRANSLATE_NOOP("tallix", "Русские буквы")},
    {"Label5", {3480, 240, 2355, 315}, QT_TRANSLATE_NOOP("tallix", "Английские буквы")},
    {"Label6", {6840, 240, 1875, 375}, QT_TRANSLATE_NOOP("tallix", "Знаки и цифры")},
};
constexpr int kListLefts[3] = {60, 3180, 6300};
constexpr int kListTop = 600;
constexpr int kListWidth = 3105;
constexpr int kListHeight = 3795;

QRect PxRect(const TwipRect& r) { return QRect(Px(r.left), Px(r.top), Px(r.width), Px(r.height)); }

QString PathText(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

}  // namespace

QList<QByteArray> LocalPaths(const QMimeData* mime) {
    QList<QByteArray> paths;
    if (mime == nullptr || !mime->hasUrls()) return paths;
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile()) continue;
        if (!url.host().isEmpty() && url.host() != QLatin1String("localhost")) continue;
        // From the encoded path, so that names that are not valid UTF-8 keep their bytes.
        paths << QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    }
    return paths;
}

namespace {

// Steps of the progress bar's range; the bytes of a file are mapped onto them.
constexpr int kBarSteps = 10000;
// How often the bar follows the run: at most ten redraws a second.
constexpr std::chrono::milliseconds kProgressEvery{100};

// What the run's thread tells the window: the progress, and the flag that stops the run.
class RunFeedback final : public RunObserver {
  public:
    RunFeedback(SharedProgress& progress, const StopFlag& stop)
        : progress_(progress), stop_(stop) {}
    ProgressSink* Progress() override { return &progress_; }
    const StopFlag* Stop() override { return &stop_; }

  private:
    SharedProgress& progress_;
    const StopFlag& stop_;
};

}  // namespace

MainWindow::MainWindow(Services services) : services_(std::move(services)) {
    InitPresentResources();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8(ProgramInfo::kWindowCaption));
    setWindowIcon(QIcon(QStringLiteral(":/icons/tallix.png")));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    RegisterLayoutFontSubstitutes();
    auto* barStyle = new MenuBarStyle;
    barStyle->setParent(menuBar());
    menuBar()->setStyle(barStyle);
    menus_ = BuildMainMenus(menuBar());
    BuildControls();
    setAcceptDrops(true);

    // At start the page in sight is the one of the selected first tab.
    ShowSelectedPage();

    setFixedSize(sizeHint());
    move(Px(kWindowLeft), Px(kWindowTop));
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildControls() {
    client_ = new ClientArea(this);
    client_->setObjectName(QStringLiteral("ClientArea"));
    client_->setFixedSize(Px(kClientWidth), Px(kClientHeight));
    setCentralWidget(client_);

    const QRect tsRect = PxRect(kTabStrip);
    pageTabs_ = new QTabBar(client_);
    pageTabs_->setObjectName(QStringLiteral("TS"));
    pageTabs_->setFont(LayoutFont("Times New Roman CYR", 9.75));
    pageTabs_->setDrawBase(false);
    pageTabs_->setExpanding(false);
    pageTabs_->addTab(tr("Общая статистика"));
    pageTabs_->addTab(tr("Детали"));
    const int tabHeight = pageTabs_->sizeHint().height();
    pageTabs_->setGeometry(tsRect.left(), tsRect.top(), tsRect.width(), tabHeight);

    // The display area of the tab strip, below its row of tabs.
    tabPane_ = new QFrame(client_);
    tabPane_->setObjectName(QStringLiteral("TSPane"));
    tabPane_->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    tabPane_->setGeometry(tsRect.left(), tsRect.top() + tabHeight - 1, tsRect.width(),
                          tsRect.height() - tabHeight + 1);
    pageTabs_->raise();

    // Each page fills a frame of its own over the display area.
    const auto pageFrame = [this](std::size_t index) {
        auto* frame = new QFrame(client_);
        frame->setObjectName(QStringLiteral("Frame%1").arg(index));
        frame->setFrameStyle(QFrame::NoFrame);
        frame->setGeometry(0, Px(kPageTop), Px(kPageWidth), Px(kPageHeight));
        pageFrames_[index] = frame;
        return frame;
    };
    const QFont labelFont = LayoutFont("Times New Roman", 14.25);
    for (int page = 0; page < 2; ++page) {
        QFrame* frame = pageFrame(static_cast<std::size_t>(page));
        const LabelLayout* labels = page == 0 ? kGeneralLabels : kDetailsLabels;
        for (int i = 0; i < 3; ++i) {
            auto* label = new QLabel(WindowText(labels[i].caption), frame);
            label->setObjectName(QString::fromLatin1(labels[i].name));
            label->setFont(labelFont);
            label->setGeometry(PxRect(labels[i].rect));
            const auto id = static_cast<ListId>(page * 3 + i);
            auto* list = new ResultList(id, frame);
            list->setGeometry(Px(kListLefts[i]), Px(kListTop), Px(kListWidth), Px(kListHeight));
            lists_[static_cast<std::size_t>(id)] = list;
        }
    }
    // The chart page, the third tab, and the page of letter pairs and triples, the fourth.
    pageTabs_->addTab(tr("Диаграмма"));
    QFrame* frame = pageFrame(2);
    chart_ = new ChartPage(frame);
    chart_->setGeometry(frame->rect());
    pageTabs_->addTab(tr("Сочетания"));
    frame = pageFrame(3);
    ngrams_ = new NgramPage(frame);
    ngrams_->setGeometry(frame->rect());
    connect(pageTabs_, &QTabBar::currentChanged, this, [this](int) { ShowSelectedPage(); });

    statusStrip_ = new QStatusBar(client_);
    statusStrip_->setObjectName(QStringLiteral("SB1"));
    statusStrip_->setSizeGripEnabled(false);
    statusStrip_->setFont(LayoutFont("Comic Sans MS", 11.25));
    statusStrip_->setGeometry(PxRect(kStatusBar));
    clock_ = new QLabel(statusStrip_);
    clock_->setObjectName(QStringLiteral("ClockPanel"));
    clock_->setFixedWidth(Px(kClockPanelWidth));
    clock_->setAlignment(Qt::AlignCenter);
    statusStrip_->addWidget(clock_);
    UpdateClock();
    auto* clockTimer = new QTimer(this);
    clockTimer->setInterval(1000);
    connect(clockTimer, &QTimer::timeout, this, &MainWindow::UpdateClock);
    clockTimer->start();

    // Above the status bar, which would otherwise cover their lower half.
    progressBar_ = new QProgressBar(client_);
    progressBar_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar_->setTextVisible(false);
    progressBar_->setRange(0, kBarSteps);
    progressBar_->setValue(0);
    progressBar_->setGeometry(PxRect(kProgressBar));

    startButton_ = new QPushButton(tr("Рассчёт"), client_);
    startButton_->setObjectName(QStringLiteral("Command1"));
    startButton_->setFont(LayoutFont("Times New Roman", 14.25));
    startButton_->setGeometry(PxRect(kCommand1));
    startButton_->setDefault(true);
    startButton_->setEnabled(false);
    connect(startButton_, &QPushButton::clicked, this, &MainWindow::StartRun);
}

bool MainWindow::Load() {
    state_.Load();
    startButton_->setEnabled(false);
    if (services_.anotherCopyRunning && services_.anotherCopyRunning()) {
        messageBoxes().Show(nullptr, tr("Проект уже запущен!"),
                            QString::fromUtf8(ProgramInfo::kTitle));
        return false;
    }
    return true;
}

void MainWindow::UpdateClock() {
    const QString now = QTime::currentTime().toString(QStringLiteral("HH:mm"));
    if (clock_->text() != now) clock_->setText(now);
}

void MainWindow::ShowSelectedPage() {
    const int selected = pageTabs_->currentIndex();
    for (int i = 0; i < static_cast<int>(pageFrames_.size()); ++i) {
        QFrame* frame = pageFrames_[static_cast<std::size_t>(i)];
        const bool shown = selected == i;
        frame->move(shown ? kShownPageLeft : kHiddenPageLeft, frame->y());
        frame->setEnabled(shown);
    }
}

void MainWindow::LoadNorms(const std::function<Result<LetterNorm>(CharClass)>& load) {
    for (CharClass c : {CharClass::Rus, CharClass::Eng}) {
        Result<LetterNorm> norm = load(c);
        const std::vector<double>* shares = norm ? norm->Shares(c) : nullptr;
        if (shares != nullptr) {
            chart_->SetNorm(c, *shares);
        } else {
            const QString why =
                norm ? tr("в норме нет букв этого языка") : QString::fromStdString(norm.error());
            chart_->SetNorm(c, std::nullopt, tr("Норма не прочитана: %1").arg(why));
        }
    }
}

void MainWindow::RefreshChart(const RunOutcome& outcome) {
    std::vector<Count> rus, eng;
    for (int s = 1; s <= kRusSlots; ++s) rus.push_back(state_.Total(CharClass::Rus, s));
    for (int s = 1; s <= kEngSlots; ++s) eng.push_back(state_.Total(CharClass::Eng, s));
    const std::string& source =
        outcome.kind == RunKind::Folder ? state_.folderPath : state_.filePath;
    const QString read = PagesReadText(outcome, state_.codePage.detect);
    chart_->SetRun(std::move(rus), std::move(eng), PathText(source), read);
    pageTabs_->setTabToolTip(1, read);
}

void MainWindow::ShowRows(const ResultLists& lists) {
    for (int i = 0; i < kListCount; ++i) {
        const auto id = static_cast<ListId>(i);
        // Record files of a folder run are named within the folder; their tooltips say where.
        lists_[static_cast<std::size_t>(i)]->ShowRows(
            lists[id], state_.folderOpened ? PathText(state_.folderPath) : QString());
    }
}

const ResultRows& MainWindow::shownRows(ListId id) const { return list(id)->shownRows(); }

bool MainWindow::hasRows() const { return !shownRows(ListId::RusTotals).empty(); }

void MainWindow::FileChosen(const std::string& path) {
    state_.filePath = path;
    state_.fileOpened = true;
    state_.folderOpened = false;
    setWindowTitle(WindowText(kFileChosenCaption) + PathText(path));
    startButton_->setEnabled(true);
    startButton_->setText(WindowText(kFileChosenButton));
}

void MainWindow::FolderChosen(const std::string& path) {
    state_.folderPath = path;
    state_.folderOpened = true;
    state_.fileOpened = false;
    setWindowTitle(WindowText(kFolderChosenCaption) + PathText(path));
    startButton_->setEnabled(true);
    startButton_->setText(WindowText(kFolderChosenButton));
}

void MainWindow::StartRun() {
    if (running_) return;
    if (!state_.fileOpened && !state_.folderOpened) {
        lastOutcome_ = RunOutcome{};
        messageBoxes().Show(this, WindowText(kNothingChosenText), WindowText(kNothingChosenTitle));
        emit RunFinished();
        return;
    }
    RunOutcome outcome;
    try {
        outcome = CountOffThread();
    } catch (const std::bad_alloc&) {
        // The run is over and nothing of it kept; what it held is given back, so the box has room.
        messageBoxes().Show(this, WindowText(kOutOfMemoryText));
        emit RunFinished();
        return;
    }
    if (outcome.stopped) {
        // The window is closing: nothing of the run is kept.
        lastOutcome_ = std::move(outcome);
        emit RunFinished();
        return;
    }

    if (!outcome.error) {
        messageBoxes().Show(this, FatalRunText(outcome));
    } else {
        const NumberFormat format = LocaleNumberFormat();
        ShowRows(BuildRows(state_, format));
        RefreshChart(outcome);
        ngrams_->SetRun(state_.ngrams);
        setWindowTitle(RunCaptionText(outcome.seconds, state_.totalChars, format));
        if (!outcome.allAsPlanned()) messageBoxes().Show(this, NotCountedText(outcome));
    }
    lastOutcome_ = std::move(outcome);
    emit RunFinished();
}

RunOutcome MainWindow::CountOffThread() {
    running_ = true;
    const auto done = qScopeGuard([this] { running_ = false; });
    const QString captionBefore = windowTitle();
    setWindowTitle(WindowText(kRunningCaption));
    progress_.Reset();
    progressBar_->setValue(0);
    closedDuringRun_ = false;
    // Counted into a copy on the run's thread: the window's statistics change only once the run
    // is over, and not at all when it is stopped.
    StatsState work = state_;
    // Pairs and triples only when asked for: they cost the run more than its characters.
    work.ngrams.Reset(menus_.ngramsItem->isChecked() ? NgramMode{3, NgramScope::Word, true}
                                                     : NgramMode{});
    RunOutcome outcome;
    const RunThreads threads = ThreadsOfRun(services_.jobs);
    try {
        run_.Exec(
            [&] {
                RunFeedback feedback(progress_, run_.Stop());
                outcome = RunCountParallel(work, *services_.fileSystem, threads.jobs, &feedback,
                                           threads.limits);
            },
            [this] { progressBar_->setValue(BarStep(progress_.Read(), kBarSteps)); },
            kProgressEvery);
    } catch (...) {
        // A run that failed so (out of memory) leaves the window as it was before.
        setWindowTitle(captionBefore);
        progressBar_->setValue(0);
        throw;
    }
    if (closedDuringRun_) outcome.stopped = true;
    if (outcome.stopped) return outcome;
    if (!outcome.error) setWindowTitle(captionBefore);
    // The choice may have changed meanwhile (a path handed over by a later start): it is kept.
    state_.TakeResultsOf(std::move(work));
    // Where the last file applied ended; a run that read nothing shows no progress.
    progressBar_->setValue(outcome.counted() > 0 ? BarStep(progress_.Read(), kBarSteps) : 0);
    return outcome;
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // The start button is the window's default button: Enter presses it while it is enabled.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && mods == Qt::NoModifier) {
        if (startButton_->isEnabled()) startButton_->click();
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing stops a run at once: the count ends within a block's work and is not kept, even
    // when it happened to end by itself meanwhile.
    if (run_.Active()) {
        closedDuringRun_ = true;
        run_.StopAndWait();
    }
    QMainWindow::closeEvent(event);
}

// An entering drag is a move like any other (QDragEnterEvent is a QDragMoveEvent).
void MainWindow::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    // Anything named by addresses is taken, so that what cannot be opened is explained.
    if (!running_ && event->mimeData() != nullptr && event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    if (running_ || event->mimeData() == nullptr || !event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const QList<QByteArray> paths = LocalPaths(event->mimeData());
    if (paths.isEmpty()) {
        messageBoxes().Show(this, tr("Открыть можно только файл или папку этого компьютера."));
        return;
    }
    emit PathsDropped(paths);
}

}  // namespace tallix
