// The lock that refuses a second running copy.

#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/single_instance.h"
#include "window_test_support.h"

using namespace tallix;

class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    void secondHolderIsRefusedUntilTheFirstLetsGo() {
        QTemporaryDir dir;
        const std::string path = dir.filePath("tallix.lock").toStdString();
        auto first = SingleInstanceLock::Acquire(path);
        QVERIFY(first.ok() && first->held());
        auto second = SingleInstanceLock::Acquire(path);
        QVERIFY(second.ok());
        QVERIFY(!second->held());
        SingleInstanceLock moved = std::move(*first);
        QVERIFY(moved.held() && !first->held());
        QVERIFY(!SingleInstanceLock::Acquire(path)->held());
        moved.Release();
        QVERIFY(SingleInstanceLock::Acquire(path)->held());
    }

    void aKilledHolderLeavesNothingStuck() {
        QTemporaryDir dir;
        const std::string path = dir.filePath("tallix.lock").toStdString();
        int ready[2];
        QVERIFY(::pipe(ready) == 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            auto lock = SingleInstanceLock::Acquire(path);
            const char held = lock.ok() && lock->held() ? 'y' : 'n';
            (void)!::write(ready[1], &held, 1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char held = 0;
        QCOMPARE(::read(ready[0], &held, 1), ssize_t{1});
        ::close(ready[0]);
        QCOMPARE(held, 'y');
        QVERIFY(!SingleInstanceLock::Acquire(path)->held());
        ::kill(child, SIGKILL);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(SingleInstanceLock::Acquire(path)->held());
    }

    void errorsCarryTheSystemText() {
        QTemporaryDir dir;
        auto missing = SingleInstanceLock::Acquire(dir.filePath("no/such/dir.lock").toStdString());
        QVERIFY(!missing.ok());
        QCOMPARE(QString::fromStdString(missing.error()), QString("No such file or directory"));
        // A link planted under the lock's name is not followed.
        const QString link = dir.filePath("planted.lock");
        QVERIFY(QFile::link(dir.filePath("target"), link));
        QVERIFY(!SingleInstanceLock::Acquire(link.toStdString()).ok());
        QVERIFY(!QFile::exists(dir.filePath("target")));
    }

    void defaultPath() {
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        const bool had = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", "/run/user/1000");
        QCOMPARE(SingleInstanceLock::DefaultPath("tallix"), std::string("/run/user/1000/tallix.lock"));
        const std::string tmp = "/tmp/tallix-" + std::to_string(::getuid()) + ".lock";
        qputenv("XDG_RUNTIME_DIR", "relative/dir");
        QCOMPARE(SingleInstanceLock::DefaultPath("tallix"), tmp);
        qunsetenv("XDG_RUNTIME_DIR");
        QCOMPARE(SingleInstanceLock::DefaultPath("tallix"), tmp);
        if (had) qputenv("XDG_RUNTIME_DIR", saved);
    }
};

TALLIX_OFFSCREEN_TEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
