// A run through the window, counted on worker threads: what the window shows and takes while the
// run is under way, closing it in the middle, the bar after a run that read nothing, and results
// equal to those of the one-thread run.

#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <random>
#include <thread>

#include "present/main_window.h"
#include "present/result_list.h"
#include "virtual_files.h"
#include "window_test_support.h"

using namespace tallix;
using tallix::testing::ClickHeader;
using tallix::testing::OneThreadLists;
using tallix::testing::SameRows;
using tallix::testing::ScriptedBoxes;
using tallix::testing::VirtualFiles;

namespace {

constexpr unsigned kJobs = 4;

// Counts the paint events of a widget.
class PaintCounter final : public QObject {
  public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
};

}  // namespace

class WindowRunTest : public QObject {
    Q_OBJECT

  private slots:
    void duringARunTheWindowRepaintsAndTakesNoInput_data() {
        QTest::addColumn<bool>("folder");
        QTest::newRow("one large file, held in the middle") << false;
        QTest::newRow("5000 empty files, held at one") << true;
    }
    void duringARunTheWindowRepaintsAndTakesNoInput() {
        QFETCH(bool, folder);
        VirtualFiles files;
        if (folder) {
            files.PutFolder("/texts", 5000, 0);
            files.gateAtOpen = 3000;
        } else {
            files.PutLength("/big.txt", std::int64_t{64} << 20);
            files.gateAtOffset = std::int64_t{40} << 20;
        }
        ScriptedBoxes boxes;
        MainWindow form({&boxes, &files, {}, kJobs});
        QVERIFY(form.Load());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        if (folder) {
            form.FolderChosen("/texts");
        } else {
            form.FileChosen("/big.txt");
        }
        QProgressBar* bar = form.progressBar();
        ResultList* lv = form.list(ListId::RusTotals);
        PaintCounter paints(form.centralWidget());
        QSignalSpy runs(&form, &MainWindow::RunFinished);
        bool looked = false;
        QTimer::singleShot(0, &form, [&] {
            const auto release = qScopeGuard([&] { files.OpenGate(); });
            QTRY_VERIFY(files.Held());
            QVERIFY(form.running());
            QCOMPARE(form.windowTitle(), QString("Программа работает!!!"));
            // The bar follows the file being applied: the bytes counted of the large file so
            // far, or the empty files, each of them read whole.
            if (folder) {
                QTRY_COMPARE(bar->value(), bar->maximum());
            } else {
                QTRY_VERIFY(bar->value() > 0);
                QVERIFY(bar->value() < bar->maximum());
            }
            // The event loop runs: a repaint asked for now is drawn while the run goes on.
            const int before = paints.count;
            form.centralWidget()->update();
            QTRY_VERIFY(paints.count > before);
            // Input is dropped: Enter twice, a click on the button, a header, the other tab.
            QTest::keyClick(&form, Qt::Key_Return);
            QTest::keyClick(&form, Qt::Key_Return);
            QTest::mouseClick(form.startButton(), Qt::LeftButton);
            ClickHeader(lv, 1);
            QTest::mouseClick(form.pageTabs(), Qt::LeftButton, {},
                              form.pageTabs()->tabRect(1).center());
            QVERIFY(files.Held());
            looked = true;
        });
        form.StartRun();
        QVERIFY(looked);
        QCOMPARE(runs.count(), 1);
        QTest::qWait(200);  // anything kept back would be handled now
        QCOMPARE(runs.count(), 1);
        QCOMPARE(lv->sortedBy(), 0);
        QCOMPARE(form.pageTabs()->currentIndex(), 0);
        QVERIFY(boxes.shown.empty());
        QVERIFY(form.windowTitle().startsWith("Время-> "));
        QCOMPARE(bar->value(), bar->maximum());
        QCOMPARE(lv->rowCount(), 33);
        // After the run the window takes input again.
        ClickHeader(lv, 1);
        QCOMPARE(lv->sortedBy(), 1);
    }

    void closingDuringARunStopsItAndKeepsNothing_data() {
        QTest::addColumn<bool>("endsMeanwhile");
        QTest::newRow("a run of hours") << false;
        QTest::newRow("a run that ended by itself just before the close") << true;
    }
    void closingDuringARunStopsItAndKeepsNothing() {
        QFETCH(bool, endsMeanwhile);
        VirtualFiles files;
        if (endsMeanwhile) {
            files.PutFolder("/texts", 3, 100);
            files.gateAtOpen = 1;
        } else {
            files.PutLength("/huge.txt", std::int64_t{1} << 40);  // hours of counting
        }
        ScriptedBoxes boxes;
        MainWindow form({&boxes, &files, {}, kJobs});
        QVERIFY(form.Load());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        if (endsMeanwhile) {
            form.FolderChosen("/texts");
        } else {
            form.FileChosen("/huge.txt");
        }
        const bool quits = QGuiApplication::quitOnLastWindowClosed();
        QGuiApplication::setQuitOnLastWindowClosed(false);
        const auto restore =
            qScopeGuard([&] { QGuiApplication::setQuitOnLastWindowClosed(quits); });
        bool closed = false;
        std::int64_t readsWhenClosed = -1;
        QTimer::singleShot(0, &form, [&] {
            const auto release = qScopeGuard([&] { files.OpenGate(); });
            if (endsMeanwhile) {
                QTRY_VERIFY(files.Held());
                // The run ends by itself before the window hears of it: the close comes first.
                files.OpenGate();
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            } else {
                QTRY_VERIFY(files.reads > 100);  // well under way
            }
            closed = form.close();
            readsWhenClosed = files.reads;
        });
        form.StartRun();
        QVERIFY(closed);
        QVERIFY(!form.isVisible());
        // The close returned after the run had ended: nothing is read any more.
        QTest::qWait(100);
        QCOMPARE(files.reads.load(), readsWhenClosed);
        QVERIFY(form.lastOutcome().stopped);
        // Nothing of the run is kept or shown.
        QVERIFY(boxes.shown.empty());
        QCOMPARE(form.stats().totalChars, Count{0});
        QCOMPARE(form.stats().Total(CharClass::Eng, 1), Count{0});
        QCOMPARE(form.list(ListId::EngTotals)->rowCount(), 0);
    }

    void runThatReadNothingShowsNoProgress_data() {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("path");
        QTest::newRow("missing file") << false << "/missing.txt";
        QTest::newRow("folder that cannot be listed") << true << "/nowhere";
    }
    void runThatReadNothingShowsNoProgress() {
        QFETCH(bool, folder);
        QFETCH(QString, path);
        VirtualFiles files;
        files.PutLength("/ok.txt", 25000);
        ScriptedBoxes boxes;
        MainWindow form({&boxes, &files, {}, kJobs});
        QVERIFY(form.Load());
        form.FileChosen("/ok.txt");
        form.StartRun();
        QProgressBar* bar = form.progressBar();
        QCOMPARE(bar->value(), bar->maximum());
        if (folder) {
            form.FolderChosen(path.toStdString());
        } else {
            form.FileChosen(path.toStdString());
        }
        form.StartRun();
        QCOMPARE(boxes.shown.size(), std::size_t{1});
        QVERIFY(boxes.shown[0].text.contains("No such file or directory"));
        QCOMPARE(bar->value(), bar->minimum());
    }

    void resultsAreThoseOfTheOneThreadRun_data() {
        QTest::addColumn<bool>("folder");
        QTest::newRow("folder with a file counted in chunks") << true;
        QTest::newRow("one file counted in chunks") << false;
    }
    void resultsAreThoseOfTheOneThreadRun() {
        QFETCH(bool, folder);
        QTemporaryDir dir;
        // Over the engine's chunk, so that all threads count parts of it side by side.
        std::mt19937 rng(11);
        std::uniform_int_distribution<int> byte(32, 255);
        QByteArray big(9 << 20, ' ');
        for (char& c : big) c = static_cast<char>(byte(rng));
        QVERIFY(testing::WriteBytes(dir.filePath("big.txt"), big));
        QVERIFY(testing::WriteBytes(dir.filePath("win.txt"), testing::WinSampleText()));
        QVERIFY(testing::WriteBytes(dir.filePath("dos.txt"), testing::DosSampleText()));
        QVERIFY(testing::WriteBytes(dir.filePath("empty"), {}));
        ScriptedBoxes boxes;
        PosixFileSystem fs;
        MainWindow form({&boxes, &fs, {}, kJobs});
        QVERIFY(form.Load());
        if (folder) {
            form.FolderChosen(dir.path().toStdString());
        } else {
            form.FileChosen(dir.filePath("big.txt").toStdString());
        }
        form.StartRun();
        QVERIFY(boxes.shown.empty());
        const ResultLists expected = OneThreadLists(form.stats());
        for (int i = 0; i < kListCount; ++i) {
            const auto id = static_cast<ListId>(i);
            ResultRows rows = expected[id];
            SortRows(id, rows, 0);
            QVERIFY2(SameRows(form.list(id)->shownRows(), rows),
                     qPrintable(form.list(id)->objectName()));
        }
    }
};

TALLIX_OFFSCREEN_TEST_MAIN(WindowRunTest)
#include "window_run_test.moc"
