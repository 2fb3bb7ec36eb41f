// The files and folders opened last: "Файл" -> "Недавние", kept between starts.

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "commands/window_settings.h"
#include "commands_fixture.h"

using namespace tallix;
using testing::CommandsFixture;

namespace {

// Gives the raw item texts in menu order, including the "&1 " prefix, so one comparison checks
// both order and numbering.
QStringList Captions(const QMenu* menu) {
    QStringList captions;
    for (const QAction* a : menu->actions()) captions << a->text();
    return captions;
}

// The commands and the settings hold paths as bytes in the file system's encoding, so expected
// values have to be converted the same way.
QByteArray Bytes(const QString& path) { return QFile::encodeName(path); }

}  // namespace

class RecentPathsTest : public QObject {
    Q_OBJECT

  private slots:
    // QtTest calls this before every slot. The list outlives a window in the settings, so entries
    // left by one test would shift the menu positions in the next.
    void init() { window_settings::SetRecentPaths({}); }

    void settingsStayInTheTestsOwnFolder() {
        const QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
        // An empty value has to be ruled out first, because every file name starts with an empty
        // prefix and the next check would then pass anywhere.
        QVERIFY(!home.isEmpty());
        QVERIFY2(QSettings("tallix", "tallix").fileName().startsWith(home),
                 qPrintable(QSettings("tallix", "tallix").fileName()));
    }

    // WithRecent is tested without a window. Adding "/b" to /a, /b, /c moves it to the front and
    // gives /b, /a, /c; an empty path leaves the list alone; an eleventh path pushes out the last
    // entry, "/10".
    void newestFirstOnceEachAtMostTen() {
        const struct {
            QList<QByteArray> before;
            QByteArray path;
            QList<QByteArray> after;
        } cases[] = {
            {{}, "/a", {"/a"}},
            {{"/a", "/b"}, "/c", {"/c", "/a", "/b"}},
            {{"/a", "/b", "/c"}, "/b", {"/b", "/a", "/c"}},
            {{"/a"}, "", {"/a"}},
            {{"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9", "/10"},
             "/11",
             {"/11", "/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9"}},
        };
        for (const auto& c : cases) QCOMPARE(WithRecent(c.before, c.path), c.after);
    }

    void openedPathsComeFirstAndOpenAgainAsTheMenuWould() {
        QTemporaryDir dir;
        QVERIFY(testing::WriteBytes(dir.filePath("a.txt"), "abc"));
        QVERIFY(QDir(dir.path()).mkdir("texts"));
        {
            // The inner scope destroys this window before the next one is built, so the second can
            // know the paths only from the settings.
            CommandsFixture f;
            QMenu* recent = f.form.menus().recentMenu;
            QVERIFY(!recent->isEnabled());
            f.dialogs.answers = {dir.filePath("a.txt")};
            f.commands.OpenFile();
            f.dialogs.answers = {dir.filePath("texts")};
            f.commands.OpenFolder();
            QVERIFY(recent->isEnabled());
            QCOMPARE(Captions(recent),
                     (QStringList{"&1 " + dir.filePath("texts"), "&2 " + dir.filePath("a.txt")}));
        }
        // The next start has them, and an item opens its path as the menu's command would.
        CommandsFixture f;
        QMenu* recent = f.form.menus().recentMenu;
        QCOMPARE(recent->actions().size(), 2);
        // Opening an item moves it to the front. "a.txt" was second and becomes first, so the same
        // index 1 stands for "texts" at the next trigger.
        recent->actions()[1]->trigger();
        QCOMPARE(f.Caption(), "Открыт " + dir.filePath("a.txt"));
        QCOMPARE(f.Button(), QString("Начать"));
        QCOMPARE(Captions(recent).front(), "&1 " + dir.filePath("a.txt"));
        recent->actions()[1]->trigger();
        QCOMPARE(f.Caption(), "Папка " + dir.filePath("texts"));
        QVERIFY(f.St().folderOpened);
        QVERIFY(f.boxes.shown.empty());
    }

    void aPathThatIsGoneIsTakenOutWithABox() {
        QTemporaryDir dir;
        QVERIFY(testing::WriteBytes(dir.filePath("kept.txt"), "abc"));
        // Stored before the window is built, since the menu is filled from the settings at the
        // start.
        window_settings::SetRecentPaths(
            {Bytes(dir.filePath("gone & lost.txt")), Bytes(dir.filePath("kept.txt"))});
        CommandsFixture f;
        QMenu* recent = f.form.menus().recentMenu;
        // Menu texts read a single "&" as the mark of a shortcut key, so one in a name must be
        // doubled. The box below shows the name with a single one.
        QCOMPARE(recent->actions()[0]->text(), "&1 " + dir.filePath("gone && lost.txt"));
        const QString before = f.Caption();
        recent->actions()[0]->trigger();
        QCOMPARE(f.boxes.shown.size(), std::size_t{1});
        QVERIFY2(f.boxes.shown[0].text.contains("gone & lost.txt") &&
                     f.boxes.shown[0].text.contains("не найден"),
                 qPrintable(f.boxes.shown[0].text));
        QCOMPARE(f.Caption(), before);  // nothing opened
        QCOMPARE(Captions(recent), (QStringList{"&1 " + dir.filePath("kept.txt")}));
        // The entry must leave the settings as well as the menu, or it would be back at the next
        // start.
        QCOMPARE(window_settings::RecentPaths(),
                 (QList<QByteArray>{Bytes(dir.filePath("kept.txt"))}));
    }

    void dropsAndLaterStartsCountAsOpenedToo() {
        QTemporaryDir dir;
        QVERIFY(testing::WriteBytes(dir.filePath("b.txt"), "abc"));
        CommandsFixture f;
        f.commands.OpenPaths({Bytes(dir.filePath("b.txt"))});
        QCOMPARE(window_settings::RecentPaths(), (QList<QByteArray>{Bytes(dir.filePath("b.txt"))}));
        // Eleven opened: the oldest goes.
        for (int i = 0; i < 11; ++i)
            f.commands.OpenPath(Bytes(dir.filePath(QString("%1.txt").arg(i))));
        // The loop opens 0.txt to 10.txt after b.txt, twelve paths in all. The ten newest stay,
        // 10.txt down to 1.txt, so b.txt and 0.txt are gone. The numbered files do not exist, yet
        // opening them still records them.
        const QList<QByteArray> kept = window_settings::RecentPaths();
        QCOMPARE(kept.size(), kRecentLimit);
        QCOMPARE(kept.front(), Bytes(dir.filePath("10.txt")));
        QCOMPARE(kept.back(), Bytes(dir.filePath("1.txt")));
        QCOMPARE(f.form.menus().recentMenu->actions().size(), kRecentLimit);
    }
};

// The .moc has to follow the class, because its Q_OBJECT stands in a .cpp file.
TALLIX_OFFSCREEN_TEST_MAIN(RecentPathsTest)
#include "recent_paths_test.moc"
