// Work on a thread of its own while the interface thread paints, ticks, takes the close and drops
// user input.

#include "present/background_run.h"

#include <QAction>
#include <QPaintEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <thread>

#include "window_test_support.h"

using namespace tallix;
using namespace std::chrono_literals;

namespace {

// A window that counts what reaches it.
class Probe final : public QWidget {
  public:
    // The action belongs to the window itself, so Ctrl+O can trigger it without a menu. Plain
    // keys, a shortcut and a button give the input test three separate routes to watch.
    Probe() {
        resize(200, 100);
        button = new QPushButton("B", this);
        button->setGeometry(10, 10, 80, 30);
        action = new QAction(this);
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
        addAction(action);
    }
    int keys = 0;
    int paints = 0;
    int closes = 0;
    QPushButton* button = nullptr;
    QAction* action = nullptr;

  protected:
    // Counts only keys delivered to the window; a key taken as a shortcut does not show up here.
    void keyPressEvent(QKeyEvent*) override { ++keys; }
    void paintEvent(QPaintEvent*) override { ++paints; }
    void closeEvent(QCloseEvent* e) override {
        ++closes;
        QWidget::closeEvent(e);
    }
};

// Waits on the worker's thread until `flag` is set, or the stop flag is.
void WaitFor(const std::atomic<bool>& flag, const BackgroundRun& run) {
    while (!flag.load() && !run.Stop().Requested()) std::this_thread::sleep_for(1ms);
}

}  // namespace

class BackgroundRunTest : public QObject {
    Q_OBJECT

  private slots:
    void workRunsOffThreadWhileTheWindowPaintsAndTicks() {
        Probe probe;
        probe.show();
        QVERIFY(QTest::qWaitForWindowExposed(&probe));
        BackgroundRun run;
        // Set by the tick on the interface thread and read by the worker, hence atomic. The plain
        // counters below are not touched by the worker.
        std::atomic<bool> painted{false};
        std::atomic<bool> sameThread{true};
        int ticks = 0;
        int paintsBefore = 0;
        // The lambdas hold references to locals of this test, which works because Exec does not
        // return before the work has ended.
        run.Exec(
            [&] {
                sameThread = QThread::currentThread() == probe.thread();
                WaitFor(painted, run);  // only a running event loop on the interface thread ends it
            },
            [&] {
                ++ticks;
                QVERIFY(run.Active());
                // The first tick notes the paint count and asks for a repaint; a later tick that
                // sees a higher count releases the worker. If nothing were painted during the
                // work, the worker would go on waiting.
                if (ticks == 1) {
                    paintsBefore = probe.paints;
                    probe.update();  // drawn by the event loop, not by this call
                } else if (probe.paints > paintsBefore) {
                    painted = true;
                }
            },
            10ms);
        QVERIFY(!sameThread);
        QVERIFY(painted);
        // One tick asks for the paint and another sees it, so two is the least that can release
        // the worker.
        QVERIFY(ticks >= 2);
        QVERIFY(!run.Active());
        QVERIFY(!run.Stop().Requested());
    }

    void inputDuringTheWorkIsDroppedAndNotReplayed() {
        Probe probe;
        probe.show();
        QVERIFY(QTest::qWaitForWindowExposed(&probe));
        QSignalSpy clicks(probe.button, &QPushButton::clicked);
        QSignalSpy shortcuts(probe.action, &QAction::triggered);
        BackgroundRun run;
        std::atomic<bool> sent{false};
        run.Exec([&] { WaitFor(sent, run); },
                 [&] {
                     // Ticks can go on until the worker notices the flag, and they must not send
                     // the input a second time.
                     if (sent) return;
                     QTest::keyClick(&probe, Qt::Key_Return);
                     QTest::keyClick(&probe, Qt::Key_A);
                     QTest::keyClick(&probe, Qt::Key_O, Qt::ControlModifier);
                     QTest::mouseClick(probe.button, Qt::LeftButton);
                     sent = true;
                 },
                 10ms);
        QTest::qWait(50);  // anything kept back would arrive now
        QCOMPARE(probe.keys, 0);
        QCOMPARE(clicks.count(), 0);
        QCOMPARE(shortcuts.count(), 0);
        // Once the work is done, input reaches the window again.
        QTest::keyClick(&probe, Qt::Key_A);
        QCOMPARE(probe.keys, 1);
        QTest::mouseClick(probe.button, Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);
        QTest::keyClick(&probe, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(shortcuts.count(), 1);
    }

    void closingDuringTheWorkStopsItAndWaits() {
        Probe probe;
        probe.show();
        QVERIFY(QTest::qWaitForWindowExposed(&probe));
        BackgroundRun run;
        // Never set, so a stop request is the only way out of WaitFor.
        std::atomic<bool> never{false};
        std::atomic<bool> workEnded{false};
        bool endedWhenStopReturned = false;
        run.Exec(
            [&] {
                WaitFor(never, run);
                workEnded = true;
            },
            [&] {
                // A later tick finds the window closed already; without this check it could close
                // it again and spoil the count of one.
                if (!probe.isVisible()) return;
                QVERIFY(probe.close());
                // Called from inside a tick, while Exec is still running further up the stack, so
                // it must wait for the worker without needing Exec to return first.
                run.StopAndWait();
                // Copied at once: after Exec returns, workEnded would be true whether or not
                // StopAndWait had waited.
                endedWhenStopReturned = workEnded;
            },
            10ms);
        QCOMPARE(probe.closes, 1);
        QVERIFY(endedWhenStopReturned);
        // The request stays set after Exec has returned, whereas a run that ends by itself leaves
        // it clear.
        QVERIFY(run.Stop().Requested());
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the moc output has to be included below
// it.
TALLIX_OFFSCREEN_TEST_MAIN(BackgroundRunTest)
#include "background_run_test.moc"
