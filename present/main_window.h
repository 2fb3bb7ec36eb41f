#pragma once

#include <QByteArray>
#include <QMainWindow>
#include <array>
#include <functional>
#include <string>

#include "core/file_system.h"
#include "core/run_count.h"
#include "core/stats_state.h"
#include "present/background_run.h"
#include "present/main_menus.h"
#include "present/shared_progress.h"
#include "results/letter_norm.h"
#include "results/number_text.h"
#include "results/rows.h"

class QFrame;
class QMimeData;
class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabBar;

namespace tallix {

class ChartPage;
class NgramPage;
class ClientArea;
class MessageBoxes;
class ResultList;

/// The one window of the program: menus, the page tabs over the two pages of three result
/// lists each, the progress bar, the start button and the status strip with its clock. It owns
/// the statistics for its lifetime and the rows its lists show. The start button counts on the
/// parallel engine off the interface thread, which meanwhile shows the progress and takes no
/// input but the window's close, which stops the run. The controls keep the object names of the
/// layout they were drawn after ("TS", "Command1", "LV", ...), by which tests find them.
class MainWindow final : public QMainWindow {
    Q_OBJECT
  public:
    /// What the window relies on from outside; tests put doubles here.
    struct Services {
        MessageBoxes* boxes = nullptr;     ///< required
        FileSystem* fileSystem = nullptr;  ///< required
        /// True when another copy of the program is running; unset means never.
        std::function<bool()> anotherCopyRunning;
        /// Worker threads of a run; 0 means DefaultJobs(), as on the command line.
        unsigned jobs = 0;
    };

    explicit MainWindow(Services services);
    ~MainWindow() override;

    /// The window's Load, before it is first shown: nothing chosen, Win page, detection on,
    /// the start button disabled; then a second running copy is refused with the box "Проект уже
    /// запущен!". Returns false in that case: the program must end without showing the window.
    bool Load();

    StatsState& stats() { return state_; }
    const StatsState& stats() const { return state_; }
    MessageBoxes& messageBoxes() const { return *services_.boxes; }

    QTabBar* pageTabs() const { return pageTabs_; }
    /// The page frames: 0 the general page, 1 the details page, 2 the chart page, 3 the page of
    /// letter pairs and triples.
    QFrame* pageFrame(int index) const { return pageFrames_.at(static_cast<std::size_t>(index)); }
    ResultList* list(ListId id) const { return lists_[static_cast<std::size_t>(id)]; }
    ChartPage* chartPage() const { return chart_; }
    NgramPage* ngramPage() const { return ngrams_; }
    /// Gives the chart page the norm of each letter class (Rus, Eng) from `load`, or the reason
    /// it gives for having none. Without this the page compares with no norm.
    void LoadNorms(const std::function<Result<LetterNorm>(CharClass)>& load);
    QProgressBar* progressBar() const { return progressBar_; }
    QPushButton* startButton() const { return startButton_; }
    QStatusBar* statusStrip() const { return statusStrip_; }
    QLabel* clockPanel() const { return clock_; }
    const MainMenus& menus() const { return menus_; }

    /// A file was chosen (raw bytes): it is what the next run counts; the caption names it and
    /// the start button is ready.
    void FileChosen(const std::string& path);
    /// A folder was chosen (raw bytes): its files are what the next run counts; the caption
    /// names it and the start button is ready.
    void FolderChosen(const std::string& path);

    /// A click on the page tabs: the page of the selected tab in sight at 12 pixels and enabled,
    /// the other at -20000 pixels and disabled.
    void ShowSelectedPage();
    /// A press of the start button: the run over the chosen file or folder, or the guard box.
    /// Returns once the run has ended; meanwhile the window repaints, follows the run on the
    /// progress bar and drops user input, and closing it stops the run.
    void StartRun();
    /// Every list takes its rows of `lists` and shows them sorted by its sort column.
    void ShowRows(const ResultLists& lists);
    /// The rows a list shows, in the order it shows them.
    const ResultRows& shownRows(ListId id) const;
    /// True once a run has filled the lists.
    bool hasRows() const;
    /// True while a run holds the window.
    bool running() const { return running_; }
    /// The outcome of the last run the button started (kind NothingChosen before any).
    const RunOutcome& lastOutcome() const { return lastOutcome_; }

  signals:
    /// Local files or folders were dropped on the window, on any of its pages: their paths as
    /// raw bytes, in the drop's order. A drop of nothing local is explained in a box instead.
    void PathsDropped(const QList<QByteArray>& paths);
    /// A press of the start button has been handled to its end (for tests and benchmarks).
    void RunFinished();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void BuildControls();
    void UpdateClock();
    /// The run itself, on worker threads: takes its statistics over unless it was stopped.
    RunOutcome CountOffThread();
    /// The chart page takes the letter counts of the run that just ended, its name and how its
    /// files were read.
    void RefreshChart(const RunOutcome& outcome);

    Services services_;
    StatsState state_;
    MainMenus menus_;
    ClientArea* client_ = nullptr;
    QTabBar* pageTabs_ = nullptr;
    QFrame* tabPane_ = nullptr;
    std::array<QFrame*, 4> pageFrames_{};
    ChartPage* chart_ = nullptr;
    NgramPage* ngrams_ = nullptr;
    std::array<ResultList*, kListCount> lists_{};
    QProgressBar* progressBar_ = nullptr;
    QPushButton* startButton_ = nullptr;
    QStatusBar* statusStrip_ = nullptr;
    QLabel* clock_ = nullptr;
    bool running_ = false;
    BackgroundRun run_;
    bool closedDuringRun_ = false;
    SharedProgress progress_;
    RunOutcome lastOutcome_;
};

/// The paths of the local files and folders of a drop, in order, as raw bytes (percent escapes
/// of names that are not valid UTF-8 decoded to their bytes); web addresses and files of other
/// hosts are left out.
QList<QByteArray> LocalPaths(const QMimeData* mime);

}  // namespace tallix
