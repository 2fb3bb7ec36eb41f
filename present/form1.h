#pragma once

#include <QByteArray>
#include <QMainWindow>
#include <array>
#include <functional>

#include "core/file_system.h"
#include "core/run_count.h"
#include "core/stats_state.h"
#include "results/letter_norm.h"
#include "present/form1_menus.h"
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
class ClientArea;
class MessageBoxes;
class ResultList;

/// The one window of the program: menus, the tab strip TS over the two pages of three result
/// lists each, the progress bar, the start button Command1 and the status bar with its clock.
/// It owns the statistics record for its lifetime; the start button runs the count on the
/// interface thread.
class Form1 final : public QMainWindow {
    Q_OBJECT
public:
    /// What the window relies on from outside; tests put doubles here.
    struct Services {
        MessageBoxes* boxes = nullptr;    ///< required
        FileSystem* fileSystem = nullptr; ///< required
        /// True when another copy of the program is running; unset means never.
        std::function<bool()> anotherCopyRunning;
    };

    explicit Form1(Services services);
    ~Form1() override;

    /// The window's Load, before it is first shown: nothing chosen, Win table, detection on,
    /// Command1 disabled; then a second running copy is refused with the box "Проект уже
    /// запущен!". Returns false in that case: the program must end without showing the window.
    bool Load();

    StatsState& State() { return state_; }
    const StatsState& State() const { return state_; }
    MessageBoxes& Boxes() const { return *services_.boxes; }
    /// Numbers as the user's locale writes them (its decimal separator).
    static NumberFormat LocaleNumberFormat();

    QTabBar* TS() const { return ts_; }
    /// The page frames: 0 the general page, 1 the details page, 2 the chart page.
    QFrame* Frame(int index) const { return frames_.at(static_cast<std::size_t>(index)); }
    ResultList* List(ListId id) const { return lists_[static_cast<std::size_t>(id)]; }
    ChartPage* Chart() const { return chart_; }
    /// Gives the chart page the norm of each letter class (Rus, Eng) from `load`, or the reason
    /// it gives for having none. Without this the page compares with no norm.
    void LoadNorms(const std::function<Result<LetterNorm>(CharClass)>& load);
    QProgressBar* ProgressBar1() const { return progressBar1_; }
    QPushButton* Command1() const { return command1_; }
    QStatusBar* SB1() const { return sb1_; }
    QLabel* ClockPanel() const { return clock_; }
    const Form1Menus& Menus() const { return menus_; }

    /// Click of TS: the page of the selected tab in sight at 12 pixels and enabled, the other
    /// at -20000 pixels and disabled.
    void TSClick();
    /// Click of Command1: the run over the chosen file or folder, or the guard box.
    void Command1Click();
    /// vivod's widget side: every list takes the rows of the run and sorts by its key.
    void vivod(const ResultLists& lists);
    /// True while a run holds the window.
    bool Running() const { return running_; }
    /// The outcome of the last run the button started (kind NothingChosen before any).
    const RunOutcome& LastOutcome() const { return lastOutcome_; }

signals:
    /// Exactly one local file or folder was dropped on the window: its path as raw bytes.
    void PathDropped(const QByteArray& path);
    /// A press of Command1 has been handled to its end (for tests and benchmarks).
    void RunFinished();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    class RunFeedback;

    void BuildControls();
    void UpdateClock();
    /// The chart page takes the letter counts of the run that just ended.
    void RefreshChart();

    Services services_;
    StatsState state_;
    Form1Menus menus_;
    ClientArea* client_ = nullptr;
    QTabBar* ts_ = nullptr;
    QFrame* tsPane_ = nullptr;
    std::array<QFrame*, 3> frames_{};
    ChartPage* chart_ = nullptr;
    std::array<ResultList*, kListCount> lists_{};
    QProgressBar* progressBar1_ = nullptr;
    QPushButton* command1_ = nullptr;
    QStatusBar* sb1_ = nullptr;
    QLabel* clock_ = nullptr;
    bool running_ = false;
    bool closeAfterRun_ = false;
    RunOutcome lastOutcome_;
};

/// The path of a drop when it holds exactly one local file or folder, as raw bytes (percent
/// escapes of names that are not valid UTF-8 decoded to their bytes); empty otherwise.
QByteArray SingleLocalPath(const QMimeData* mime);

}  // namespace tallix
