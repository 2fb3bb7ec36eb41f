// The lock that refuses a second running copy.

#include "platform/single_instance.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdlib>

#include "window_test_support.h"

using namespace tallix;

// Exercises SingleInstanceLock on real files, a real second process and temporary folders. Acquire
// gives either an error, when the file cannot serve as a lock, or a lock object whose held() tells
// whether this caller got it; being refused because of another holder is thus a normal result.
// DefaultPath chooses where the lock file lives, and its test walks through the candidate folders
// by changing modes and environment variables, so those steps build on each other and must stay in
// order.
class SingleInstanceTest : public QObject {
    Q_OBJECT

  private slots:
    void secondHolderIsRefusedUntilTheFirstLetsGo() {
        QTemporaryDir dir;
        const std::string path = dir.filePath("tallix.lock").toStdString();
        auto first = SingleInstanceLock::Acquire(path);
        QVERIFY(first.ok() && first->held());
        // The same process asks twice, and the second request is still refused: the lock belongs
        // to the object that holds it, not to the process.
        auto second = SingleInstanceLock::Acquire(path);
        QVERIFY(second.ok());
        QVERIFY(!second->held());
        // A move hands the lock over without letting go in between, so a new request is refused
        // until the new owner releases it.
        SingleInstanceLock moved = std::move(*first);
        QVERIFY(moved.held() && !first->held());
        QVERIFY(!SingleInstanceLock::Acquire(path)->held());
        moved.Release();
        QVERIFY(SingleInstanceLock::Acquire(path)->held());
    }

    void aKilledHolderLeavesNothingStuck() {
        QTemporaryDir dir;
        const std::string path = dir.filePath("tallix.lock").toStdString();
        // The child sends one byte through this pipe once it has tried the lock. The parent's read
        // blocks until then, so the two cannot race for the file.
        int ready[2];
        QVERIFY(::pipe(ready) == 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            auto lock = SingleInstanceLock::Acquire(path);
            const char held = lock.ok() && lock->held() ? 'y' : 'n';
            (void)!::write(ready[1], &held, 1);
            // The child must not leave this block, or it would run the rest of the tests as a
            // second process. It sleeps here, still holding the lock, until it is killed.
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
        // kill only sends the signal. Waiting for the child makes sure that it has ended and its
        // lock is gone before the next request.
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
        // The link's target does not exist, so following the link while creating the lock file
        // would create the target. The last check shows that this did not happen.
        QVERIFY(QFile::link(dir.filePath("target"), link));
        QVERIFY(!SingleInstanceLock::Acquire(link.toStdString()).ok());
        QVERIFY(!QFile::exists(dir.filePath("target")));
    }

    void aFileOfAnotherUserOrAPipeIsNoLock() {
        QTemporaryDir dir;
        const std::string fifo = dir.filePath("fifo.lock").toStdString();
        // A plain one-way open of a pipe waits for the other end, which would hang the program at
        // its start.
        QVERIFY(::mkfifo(fifo.c_str(), 0666) == 0);
        QVERIFY(!SingleInstanceLock::Acquire(fifo).ok());  // refused, not waited on
        if (::geteuid() != 0) QSKIP("giving a file to another user needs root");
        const std::string foreign = dir.filePath("foreign.lock").toStdString();
        // This creates the lock file and lets go of it at the end of the statement. The file
        // stays, ready to be given to another user.
        QVERIFY(SingleInstanceLock::Acquire(foreign)->held());
        QVERIFY(::chown(foreign.c_str(), 65533, 65533) == 0);
        auto lock = SingleInstanceLock::Acquire(foreign);
        QVERIFY(!lock.ok());
        QCOMPARE(QString::fromStdString(lock.error()),
                 QString("the lock file is not a regular file of this user"));
    }

    // The lock's folder: the first place only this user can write, whatever is planted in the
    // shared temporary folder.
    void defaultPathIsAFolderOnlyTheUserCanWrite() {
        QTemporaryDir dir;
        const std::string root = dir.path().toStdString();
        const std::string shared = root + "/tmp", runtime = root + "/run", cache = root + "/cache";
        const std::string mine = shared + "/tallix-" + std::to_string(::geteuid());
        // mkdir's mode is cut by the umask, so chmod sets it exactly: open to all with the sticky
        // bit, like a usual /tmp.
        QVERIFY(::mkdir(shared.c_str(), 01777) == 0 && ::chmod(shared.c_str(), 01777) == 0);
        QVERIFY(::mkdir(runtime.c_str(), 0700) == 0);
        // Restores the variables on every way out, including the early return of a failed QVERIFY.
        const EnvironmentGuard env;
        qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(cache));

        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime));
        QCOMPARE(PathOrError(shared), runtime + "/tallix.lock");
        QVERIFY(::chmod(runtime.c_str(), 0777) ==
                0);  // a runtime folder open to all is passed over
        QCOMPARE(PathOrError(shared), mine + "/tallix.lock");
        struct stat st {};
        QVERIFY(::lstat(mine.c_str(), &st) == 0);
        // The folder in the shared place was made by DefaultPath itself and has to be closed to
        // everyone else.
        QCOMPARE(st.st_mode & 07777, mode_t{0700});
        qputenv("XDG_RUNTIME_DIR", "relative/dir");
        QCOMPARE(PathOrError(shared), mine + "/tallix.lock");
        qunsetenv("XDG_RUNTIME_DIR");
        QCOMPARE(PathOrError(shared), mine + "/tallix.lock");

        // What another user may have left under our name in the shared folder.
        QVERIFY(::rmdir(mine.c_str()) == 0);
        // The name is now a link and not a folder. It is passed over, and the choice falls to the
        // cache folder, which DefaultPath creates because the test has not made it.
        QVERIFY(::symlink(runtime.c_str(), mine.c_str()) == 0);
        QCOMPARE(PathOrError(shared), cache + "/tallix.lock");
        QVERIFY(::unlink(mine.c_str()) == 0);
        QVERIFY(::mkdir(mine.c_str(), 0700) == 0 && ::chmod(mine.c_str(), 0777) == 0);
        QCOMPARE(PathOrError(shared), cache + "/tallix.lock");
        if (::geteuid() == 0) {
            QVERIFY(::chmod(mine.c_str(), 0700) == 0 && ::chown(mine.c_str(), 65533, 65533) == 0);
            QCOMPARE(PathOrError(shared), cache + "/tallix.lock");
        }
        // With the cache folder open to all as well there is no place for the lock.
        QVERIFY(::chmod(cache.c_str(), 0777) == 0);
        QCOMPARE(PathOrError(shared),
                 std::string("error: no folder that only this user can write for the lock"));
    }

  private:
    // Restores the variables that DefaultPath reads.
    struct EnvironmentGuard {
        const char* names[3] = {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "HOME"};
        QByteArray values[3];
        // Kept beside the values because qgetenv gives an empty array both for an unset variable
        // and for one set to nothing.
        bool set[3];
        EnvironmentGuard() {
            for (int i = 0; i < 3; ++i) {
                set[i] = qEnvironmentVariableIsSet(names[i]);
                values[i] = qgetenv(names[i]);
            }
        }
        ~EnvironmentGuard() {
            for (int i = 0; i < 3; ++i) {
                if (set[i]) {
                    qputenv(names[i], values[i]);
                } else {
                    qunsetenv(names[i]);
                }
            }
        }
    };

    // Folds both outcomes into one string, so a single QCOMPARE can check either and prints the
    // reason when a path was expected. The prefix keeps an error from being taken for a path.
    static std::string PathOrError(const std::string& shared) {
        auto path = SingleInstanceLock::DefaultPath("tallix", shared);
        return path ? *path : "error: " + path.error();
    }
};

TALLIX_OFFSCREEN_TEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
