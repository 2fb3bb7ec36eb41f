// Running out of memory in an event handler, or in a run on its own thread, ends the action
// with a box instead of aborting the program.
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <functional>
#include <new>

#include "present/background_run.h"
#include "present/guarded_application.h"
#include "present/main_window.h"
#include "tests/support/faulty_file_system.h"
#include "window_test_support.h"

using namespace tallix;
using namespace std::chrono_literals;

namespace {

// Runs `action` when it receives a user event.
class Handler final : public QWidget {
  public:
    explicit Handler(std::function<void()> action) : action_(std::move(action)) {}
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QWidget::event(e);
        action_();
        return true;
    }

  private:
    std::function<void()> action_;
};

}  // namespace

class OutOfMemoryTest : public QObject {
    Q_OBJECT

  private slots:
    void anActionOutOfMemoryEndsWithABox() {
        testing::ScriptedBoxes boxes;
        static_cast<GuardedApplication*>(qApp)->SetBoxes(&boxes);
        BackgroundRun run;
        bool after = false;
        const std::function<void()> actions[] = {
            [] { throw std::bad_alloc(); },
            // On the run's own thread: handed back to the handler's thread.
            [&] {
                run.Exec([] { throw std::bad_alloc(); }, {}, 10ms);
                after = true;
            },
        };
        for (const auto& action : actions) {
            boxes.shown.clear();
            Handler handler(action);
            QEvent event(QEvent::User);
            QVERIFY(!QCoreApplication::sendEvent(&handler, &event));
            QCOMPARE(boxes.shown.size(), std::size_t{1});
            QCOMPARE(boxes.shown[0].text, QString::fromUtf8(kOutOfMemoryText));
        }
        QVERIFY(!after);
        QVERIFY(!run.Active());
        // The program goes on: the next action runs as usual.
        bool ran = false;
        Handler next([&] { run.Exec([&] { ran = true; }, {}, 10ms); });
        QEvent event(QEvent::User);
        QVERIFY(QCoreApplication::sendEvent(&next, &event));
        QVERIFY(ran);
        static_cast<GuardedApplication*>(qApp)->SetBoxes(nullptr);
    }

    // A run out of memory on its thread, started by a click: one box, the window as before the
    // click, and the next run goes as usual.
    void aWindowRunOutOfMemoryLeavesTheWindowAsItWas() {
        QTemporaryDir dir;
        QVERIFY(testing::WriteBytes(dir.filePath("a.txt"), testing::WinSampleText()));
        QVERIFY(testing::WriteBytes(dir.filePath("b.txt"), testing::DosSampleText()));
        PosixFileSystem real;
        testing::FaultyFileSystem files(real);
        files.Break(dir.filePath("b.txt").toStdString(), {.outOfMemory = true});
        testing::ScriptedBoxes boxes;
        static_cast<GuardedApplication*>(qApp)->SetBoxes(&boxes);
        for (unsigned jobs : {1u, 4u}) {
            MainWindow window({&boxes, &files, {}, jobs});
            QVERIFY(window.Load());
            window.stats().folderPath = dir.path().toStdString();
            window.stats().folderOpened = true;
            window.startButton()->setEnabled(true);
            window.setWindowTitle("Папка " + dir.path());
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            boxes.shown.clear();
            QTest::mouseClick(window.startButton(), Qt::LeftButton);
            QCOMPARE(boxes.shown.size(), std::size_t{1});
            QCOMPARE(boxes.shown[0].text, QString::fromUtf8(kOutOfMemoryText));
            QCOMPARE(window.windowTitle(), "Папка " + dir.path());
            QCOMPARE(window.stats().totalChars, Count{0});

            files.Break(dir.filePath("b.txt").toStdString(), {});
            QTest::mouseClick(window.startButton(), Qt::LeftButton);
            QCOMPARE(boxes.shown.size(), std::size_t{1});
            QVERIFY(window.stats().totalChars > 0);
            files.Break(dir.filePath("b.txt").toStdString(), {.outOfMemory = true});
        }
        static_cast<GuardedApplication*>(qApp)->SetBoxes(nullptr);
    }
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    GuardedApplication app(argc, argv);
    OutOfMemoryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "out_of_memory_test.moc"
