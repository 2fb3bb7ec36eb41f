// The window program run as a process: --help and --version without a display, unknown
// options, and a later start handing its paths to the window that is open.

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

#include "commands/choosers.h"
#include "commands/menu_commands.h"
#include "commands/path_handoff.h"
#include "platform/posix_file_system.h"
#include "platform/single_instance.h"
#include "present/main_window.h"
#include "scripted_dialogs.h"
#include "window_test_support.h"

using namespace tallix;

namespace {

// The environment of a started copy: its runtime folder (where the lock and the socket live)
// is `runtime`; `display` false takes away every way to reach a display.
QProcessEnvironment CopyEnvironment(const QString& runtime, bool display) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("XDG_CONFIG_HOME", runtime + "/config");  // never the user's settings
    env.insert("LC_ALL", "C.UTF-8");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    if (display) {
        env.insert("QT_QPA_PLATFORM", "offscreen");
    } else {
        env.remove("QT_QPA_PLATFORM");
    }
    return env;
}

struct Finished {
    int exitCode;
    QByteArray out, err;
};

Finished RunCopy(const QStringList& args, const QProcessEnvironment& env, const QString& cwd = {}) {
    QProcess p;
    p.setProcessEnvironment(env);
    if (!cwd.isEmpty()) p.setWorkingDirectory(cwd);
    p.start(TALLIX_APP_PATH, args);
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        return {-1, p.readAllStandardOutput(), p.readAllStandardError()};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

void Stop(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return;
    p.kill();
    p.waitForFinished(5000);
}

bool Listening(const QString& socket) {
    QLocalSocket probe;
    probe.connectToServer(socket);
    return probe.waitForConnected(200);
}

std::string LockPathIn(const QString& runtime) {
    return QFile::encodeName(runtime + "/tallix.lock").toStdString();
}

}  // namespace

class AppProcessTest : public QObject {
    Q_OBJECT

  private slots:
    void helpAndVersionNeedNoDisplay() {
        QTemporaryDir runtime;
        const QProcessEnvironment env = CopyEnvironment(runtime.path(), false);
        const Finished help = RunCopy({"--help"}, env);
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.out.startsWith("Usage: tallix [options] [PATH...]\n"));
        QVERIFY(help.out.contains("--version"));
        QCOMPARE(help.err, QByteArray());
        const Finished version = RunCopy({"a.txt", "-V"}, env);
        QCOMPARE(version.exitCode, 0);
        QCOMPARE(version.out, QByteArray("tallix (Tallix) 1.2.0\n"));

        const Finished unknown = RunCopy({"--bogus"}, CopyEnvironment(runtime.path(), true));
        QCOMPARE(unknown.exitCode, 2);
        QVERIFY(unknown.err.contains("tallix: unknown option '--bogus'\nTry 'tallix --help'.\n"));
        const Finished escaped = RunCopy({"--\x1b[2J"}, CopyEnvironment(runtime.path(), true));
        QVERIFY2(escaped.err.contains("tallix: unknown option '--'$'\\033''[2J'\n"), escaped.err);

        // Output that cannot be written is told, not dropped silently.
        for (const char* option : {"--help", "--version"}) {
            QProcess p;
            p.setProcessEnvironment(env);
            p.setStandardOutputFile("/dev/full");
            p.start(TALLIX_APP_PATH, {option});
            QVERIFY(p.waitForFinished(20000));
            QCOMPARE(p.exitCode(), 2);
            QCOMPARE(p.readAllStandardError(),
                     QByteArray("tallix: standard output: No space left on device\n"));
        }
    }

    void socketOnlyInAFolderOfThisUserAlone() {
        QTemporaryDir dir;
        QVERIFY(HandoffSocketPath(LockPathIn(dir.path())).ok());
        QCOMPARE(*HandoffSocketPath(LockPathIn(dir.path())), dir.path() + "/tallix.socket");
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0777) == 0);
        QVERIFY(!HandoffSocketPath(LockPathIn(dir.path())).ok());
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0700) == 0);
        // A link to a private folder is not the folder.
        QVERIFY(QFile::link(dir.path(), dir.path() + "/link"));
        QVERIFY(!HandoffSocketPath(LockPathIn(dir.path() + "/link")).ok());
    }

    // The test is the window that runs; a real later start hands it a relative and an
    // absolute path.
    void laterStartHandsItsPathsToTheOpenWindow() {
        QTemporaryDir runtime, texts;
        const std::string lockPath = LockPathIn(runtime.path());
        auto lock = SingleInstanceLock::Acquire(lockPath);
        QVERIFY(lock.ok() && lock->held());
        testing::ScriptedBoxes boxes;
        testing::ScriptedDialogs dialogs;
        PosixFileSystem fs;
        MainWindow window({&boxes, &fs, {}});
        QVERIFY(window.Load());
        Choosers choosers(dialogs);
        MenuCommands commands(window, choosers);
        PathHandoffServer server;
        const auto socket = HandoffSocketPath(lockPath);
        QVERIFY(socket.ok());
        QVERIFY(server.Listen(*socket).ok());
        connect(&server, &PathHandoffServer::PathsReceived, &commands,
                &MenuCommands::PathsHandedOver);

        QProcess later;
        later.setProcessEnvironment(CopyEnvironment(runtime.path(), true));
        later.setWorkingDirectory(texts.path());
        QSignalSpy done(&later, &QProcess::finished);
        later.start(TALLIX_APP_PATH, {"книга.txt", "/elsewhere/b.txt"});
        QVERIFY(done.wait(20000));
        QCOMPARE(later.exitStatus(), QProcess::NormalExit);
        QCOMPARE(later.exitCode(), 0);

        QCOMPARE(window.windowTitle(), "Открыт " + texts.path() + "/книга.txt");
        QVERIFY(window.stats().fileOpened);
        QVERIFY(window.isVisible());
        QCOMPARE(boxes.shown.size(), std::size_t{1});
        QCOMPARE(boxes.shown[0].text,
                 QString("Открыт только первый из путей. Не открыты:\r\n/elsewhere/b.txt"));
    }

    // Twenty starts at once while the window is still starting (it holds the lock but does not
    // listen yet): each waits for it rather than giving up, and every path reaches it.
    void startsWaitForAWindowStillStarting() {
        QTemporaryDir runtime;
        const std::string lockPath = LockPathIn(runtime.path());
        auto lock = SingleInstanceLock::Acquire(lockPath);
        QVERIFY(lock.ok() && lock->held());
        const auto socket = HandoffSocketPath(lockPath);
        QVERIFY(socket.ok());
        constexpr int kStarts = 20;
        std::vector<std::unique_ptr<QProcess>> later;
        for (int i = 0; i < kStarts; ++i) {
            later.push_back(std::make_unique<QProcess>());
            later.back()->setProcessEnvironment(CopyEnvironment(runtime.path(), true));
            later.back()->start(TALLIX_APP_PATH, {"/texts/" + QString::number(i) + ".txt"});
        }
        for (auto& p : later) QVERIFY(p->waitForStarted());
        QTest::qWait(500);
        PathHandoffServer server;
        QSignalSpy received(&server, &PathHandoffServer::PathsReceived);
        QVERIFY(server.Listen(*socket).ok());
        QStringList paths;
        QTRY_VERIFY_WITH_TIMEOUT(received.size() == kStarts, 60000);
        for (const QList<QVariant>& args : received) {
            for (const QByteArray& path : args.at(0).value<QList<QByteArray>>()) paths << path;
        }
        for (auto& p : later) {
            QVERIFY(p->state() == QProcess::NotRunning || p->waitForFinished(20000));
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            QCOMPARE(p->exitCode(), 0);
        }
        paths.sort();
        QStringList expected;
        for (int i = 0; i < kStarts; ++i) expected << "/texts/" + QString::number(i) + ".txt";
        expected.sort();
        QCOMPARE(paths, expected);
    }

    // A first copy that ends before it listens leaves the lock to a start waiting on it, which
    // then is the window that later starts hand their paths to.
    void aStartWaitingOnAnEndedFirstCopyIsTheWindow() {
        QTemporaryDir runtime;
        const std::string lockPath = LockPathIn(runtime.path());
        auto lock = SingleInstanceLock::Acquire(lockPath);
        QVERIFY(lock.ok() && lock->held());
        const QProcessEnvironment env = CopyEnvironment(runtime.path(), true);
        QProcess waiting;
        waiting.setProcessEnvironment(env);
        waiting.start(TALLIX_APP_PATH, {runtime.path()});
        QVERIFY(waiting.waitForStarted());
        QTest::qWait(300);
        lock->Release();
        QTRY_VERIFY_WITH_TIMEOUT(Listening(runtime.path() + "/tallix.socket"), 20000);
        QCOMPARE(waiting.state(), QProcess::Running);
        const Finished third = RunCopy({runtime.path()}, env);
        QCOMPARE(third.exitCode, 0);
        QCOMPARE(waiting.state(), QProcess::Running);
        Stop(waiting);
    }

    // Two real copies: the later one with a path hands it over and ends; without a path it
    // stays with the box of a second copy; a socket left by a killed copy does not get in the
    // way of the next one.
    void twoRealCopies() {
        QTemporaryDir runtime;
        const QProcessEnvironment env = CopyEnvironment(runtime.path(), true);
        const QString socket = runtime.path() + "/tallix.socket";
        for (int round = 0; round < 2; ++round) {
            QProcess first;
            first.setProcessEnvironment(env);
            first.start(TALLIX_APP_PATH, QStringList{});
            QVERIFY(first.waitForStarted());
            // Round 1 starts over the socket that the killed first copy of round 0 left behind.
            QTRY_VERIFY_WITH_TIMEOUT(Listening(socket), 20000);

            const Finished later = RunCopy({runtime.path()}, env);
            QCOMPARE(later.exitCode, 0);
            QVERIFY(first.state() == QProcess::Running);

            QProcess withoutPath;
            withoutPath.setProcessEnvironment(env);
            withoutPath.start(TALLIX_APP_PATH, QStringList{});
            QVERIFY(withoutPath.waitForStarted());
            QVERIFY(!withoutPath.waitForFinished(1500));  // waits on its box "Проект уже запущен!"
            Stop(withoutPath);
            Stop(first);
            QVERIFY(QFile::exists(socket));  // a killed copy cleans nothing up
        }
    }
};

TALLIX_OFFSCREEN_TEST_MAIN(AppProcessTest)
#include "app_process_test.moc"
