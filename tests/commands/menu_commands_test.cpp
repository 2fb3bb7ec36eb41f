// The menu commands: open a file or a folder (and their cancels), the code-page menu, the
// about box, exit, drops on the window and the path given at start.

#include <QAction>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <cstdio>

#include "commands/launch_options.h"
#include "commands_fixture.h"
#include "core/scanner.h"

using namespace tallix;
using tallix::testing::CommandsFixture;

namespace {

// Delivers a drag entering and a drop of `mime` on the window; true when the drop was taken.
bool Drop(MainWindow& form, QMimeData* mime) {
    // Both events are sent synchronously and only point at `mime`, so the caller keeps ownership
    // and a stack object will do. The drop is sent even when the entering drag was refused, which
    // lets a test prove that a refused drop changes nothing.
    const QPointF at(300, 200);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    QDropEvent drop(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);
    return enter.isAccepted() && drop.isAccepted();
}

// The part of the window that opening a path can change. Take fills it by position, so the order
// of the fields here and in Take's return must stay the same.
struct Snapshot {
    bool fileOpened, folderOpened;
    std::string filePath, folderPath;
    QString caption, button;
    bool buttonEnabled;
};
// Reads everything through the fixture at one moment and copies it, so a snapshot stays as it was
// while later commands change the window.
Snapshot Take(const CommandsFixture& f) {
    return {f.St().fileOpened,
            f.St().folderOpened,
            f.St().filePath,
            f.St().folderPath,
            f.Caption(),
            f.Button(),
            f.form.startButton()->isEnabled()};
}
// A failing QCOMPARE returns only from this helper: the test is marked as failed, but the slot
// that called it runs on. Fields are compared one by one so that the report tells which of them
// differs.
void Same(const Snapshot& a, const Snapshot& b) {
    QCOMPARE(a.fileOpened, b.fileOpened);
    QCOMPARE(a.folderOpened, b.folderOpened);
    QCOMPARE(a.filePath, b.filePath);
    QCOMPARE(a.folderPath, b.folderPath);
    QCOMPARE(a.caption, b.caption);
    QCOMPARE(a.button, b.button);
    QCOMPARE(a.buttonEnabled, b.buttonEnabled);
}

// The code-page menu as text: the checked items, then whether the manual choices are enabled
// ("on") or not ("off"); all three share one enabled state.
QString MarksOf(const CommandsFixture& f) {
    // The detection item comes first, then the page items in their menu array order. With
    // detection on and Dos marked, the text is "AutoKod DosKod | off".
    const MainMenus& m = f.form.menus();
    QStringList checked;
    if (m.detectItem->isChecked()) checked << m.detectItem->objectName();
    for (QAction* a : m.pageItems) {
        if (a->isChecked()) checked << a->objectName();
    }
    // The first page item is the reference for the others. If one disagrees, the text returned
    // matches no expected value, so the comparison in the test fails and shows why.
    const bool on = m.pageItems[0]->isEnabled();
    for (QAction* a : m.pageItems) {
        if (a->isEnabled() != on) return "mixed enabled states";
    }
    return checked.join(' ') + (on ? " | on" : " | off");
}

}  // namespace

// QtTest runs each private slot as one test. The class has no members, and every slot builds what
// it needs as locals, so window state does not pass from one to the next. Opened paths do go into
// the stored recent list, but no slot here checks that list.
class MenuCommandsTest : public QObject {
    Q_OBJECT

  private slots:
    // The scripted dialog hands out one answer per chooser call. The first opening goes through
    // the menu item, which proves the item is connected; the second calls the command directly.
    // The file is not created, since opening only records the path and reads nothing from it.
    void openFileSetsStateCaptionAndButton() {
        CommandsFixture f;
        f.dialogs.answers = {"/tmp/тексты/война и мир.txt"};
        f.form.menus().openFile->trigger();
        QCOMPARE(f.dialogs.calls.size(), std::size_t{1});
        QCOMPARE(f.dialogs.calls[0].owner, &f.form);
        // The dialog receives Qt's form of the filter kept in `fileFilter`, a list of name and
        // pattern pairs split by "|". The pair "Текстовые файлы" and "*.txt" becomes "Текстовые
        // файлы (*.txt)". The pattern "*.*" becomes "*", because "*.*" would hide names that have
        // no dot.
        QCOMPARE(f.dialogs.calls[0].nameFilters,
                 (QStringList{"Текстовые файлы (*.txt)", "Все файлы (*.*) (*)"}));
        QCOMPARE(f.choosers.fileFilter, QString("Текстовые файлы|*.txt|Все файлы (*.*)|*.*|"));
        QCOMPARE(f.St().filePath, std::string("/tmp/тексты/война и мир.txt"));
        // At most one of the two flags is set after opening: choosing a file has to clear the
        // folder flag, and the other way round.
        QVERIFY(f.St().fileOpened && !f.St().folderOpened);
        QCOMPARE(f.Caption(), QString("Открыт /tmp/тексты/война и мир.txt"));
        QVERIFY(f.form.startButton()->isEnabled());
        QCOMPARE(f.Button(), QString("Начать"));
        // Opening the same file again gives the same state.
        const Snapshot once = Take(f);
        f.dialogs.answers = {"/tmp/тексты/война и мир.txt"};
        f.commands.OpenFile();
        Same(Take(f), once);
    }

    // Shows that the folder command sets its own caption and button text, and that the owner of
    // its dialog depends on which command ran earlier.
    void openFolderSetsStateCaptionAndButton() {
        CommandsFixture f;
        f.dialogs.answers = {"/home/user/тексты"};
        f.form.menus().openFolder->trigger();
        const auto& call = f.dialogs.calls.at(0);
        QVERIFY(call.folder);
        QCOMPARE(call.owner, nullptr);  // no open-file or save command has set an owner yet
        QCOMPARE(call.title, QString("Выберите папку в которой находять текстовые файлы"));
        QCOMPARE(f.St().folderPath, std::string("/home/user/тексты"));
        QVERIFY(f.St().folderOpened && !f.St().fileOpened);
        QCOMPARE(f.Caption(), QString("Папка /home/user/тексты"));
        QCOMPARE(f.Button(), QString("Жми сюда!!!"));
        QVERIFY(f.form.startButton()->isEnabled());
        // After an open-file command the browser is owned by the window.
        f.dialogs.answers = {"/tmp/a.txt", "/tmp"};
        // The two answers are used in order, the file by OpenFile and the folder by OpenFolder, so
        // these calls cannot be swapped.
        f.commands.OpenFile();
        f.commands.OpenFolder();
        QCOMPARE(f.dialogs.calls.back().owner, &f.form);
    }

    // Each kind of path has its own field, and the flags alone say which one is in effect. Opening
    // "/data/file.txt" after "/data/folder" leaves the folder path stored but clears its flag. The
    // second half checks the same in the other direction.
    void fileAfterFolderKeepsTheFolderPath() {
        CommandsFixture f;
        f.dialogs.answers = {"/data/folder", "/data/file.txt"};
        f.commands.OpenFolder();
        f.commands.OpenFile();
        QVERIFY(!f.St().folderOpened && f.St().fileOpened);
        QCOMPARE(f.St().folderPath, std::string("/data/folder"));
        QCOMPARE(f.Caption(), QString("Открыт /data/file.txt"));
        QCOMPARE(f.Button(), QString("Начать"));
        f.dialogs.answers = {"/data/other"};
        f.commands.OpenFolder();
        QCOMPARE(f.St().filePath, std::string("/data/file.txt"));
        QVERIFY(f.St().folderOpened && !f.St().fileOpened);
    }

    // A chooser call with no scripted answer left counts as a cancel. That is tried twice: in the
    // window as it starts, and after a folder was opened, where a cancelled file chooser must not
    // drop the folder.
    void cancelledChoosersChangeNothing() {
        CommandsFixture f;
        Snapshot start = Take(f);
        f.commands.OpenFile();    // cancel
        f.commands.OpenFolder();  // cancel
        Same(Take(f), start);
        QCOMPARE(f.Button(), QString("Рассчёт"));
        // Until something is opened the start button stays disabled, so a run cannot be started
        // without a path.
        QVERIFY(!f.form.startButton()->isEnabled());

        f.dialogs.answers = {"/data/folder"};
        f.commands.OpenFolder();
        const Snapshot folder = Take(f);
        // The only answer was used up by OpenFolder above, so this call finds none.
        f.commands.OpenFile();  // cancel after a folder was chosen
        Same(Take(f), folder);
        QVERIFY(f.Caption().startsWith("Папка "));
        QCOMPARE(f.Button(), QString("Жми сюда!!!"));
    }

    void codePageMenu() {
        // One click and the state expected after it. `marks` is compared with the text from
        // MarksOf, `detect` and `page` with the state that a run would use, so menu and state are
        // checked against each other.
        struct Step {
            const char* click;  // objectName of the item clicked
            const char* marks;
            bool detect;
            CodePage page;
        };
        // From the start state: detection off and on again, manual choices (a click on the
        // checked item keeps it), and the last manual choice surviving detection on and off.
        const Step steps[] = {
            {"", "AutoKod WinKod | off", true, CodePage::Win},
            {"AutoKod", "WinKod | on", false, CodePage::Win},
            {"AutoKod", "AutoKod WinKod | off", true, CodePage::Win},
            {"AutoKod", "WinKod | on", false, CodePage::Win},
            {"WinKod", "WinKod | on", false, CodePage::Win},
            {"DosKod", "DosKod | on", false, CodePage::Dos},
            {"AutoKod", "AutoKod DosKod | off", true, CodePage::Dos},
            {"AutoKod", "DosKod | on", false, CodePage::Dos},
            {"Utf8Kod", "Utf8Kod | on", false, CodePage::Utf8},
            {"Utf8Kod", "Utf8Kod | on", false, CodePage::Utf8},
            {"WinKod", "WinKod | on", false, CodePage::Win},
            {"Utf8Kod", "Utf8Kod | on", false, CodePage::Utf8},
            {"DosKod", "DosKod | on", false, CodePage::Dos},
            {"Koi8Kod", "Koi8Kod | on", false, CodePage::Koi8r},
            {"AutoKod", "AutoKod Koi8Kod | off", true, CodePage::Koi8r},
            {"AutoKod", "Koi8Kod | on", false, CodePage::Koi8r},
            {"WinKod", "WinKod | on", false, CodePage::Win},
        };
        // One window serves the whole table, so each row starts from what the row before left.
        // Moving or inserting a row changes what the later ones should expect.
        CommandsFixture f;
        for (const Step& step : steps) {
            // A row that names no item only checks the current state. Otherwise the name must be
            // the item's exact objectName, because findChild returns null for an unknown one and
            // the result is used directly.
            if (*step.click) f.form.findChild<QAction*>(step.click)->trigger();
            // QVERIFY2 prints only the text it is given, so the step is spelled out here; without
            // it a failure would not tell which of the rows it came from.
            const QString where = QString("after %1 → %2").arg(step.click, step.marks);
            QCOMPARE(MarksOf(f), QString(step.marks));
            QVERIFY2(f.St().codePage.detect == step.detect, qPrintable(where));
            QVERIFY2(f.St().codePage.page == step.page, qPrintable(where));
        }
    }

    // Detection during a run changes the stored page but not the menu mark. Switching detection
    // off afterwards leaves both as they are, so mark and page may differ until a page item is
    // clicked.
    void detectionLeavesDosPageThatNoMarkShows() {
        QTemporaryDir dir;
        QVERIFY(testing::WriteBytes(dir.filePath("a.txt"), testing::WinSampleText()));
        // The names place the Dos text after the Win text. The page detected for the last file is
        // the one that remains after the run, so renaming the files could change the expected
        // page.
        QVERIFY(testing::WriteBytes(dir.filePath("b.txt"), testing::DosSampleText()));
        CommandsFixture f;
        f.dialogs.answers = {dir.path()};
        f.commands.OpenFolder();
        // The checks that follow rely on the run being complete when StartRun returns.
        f.form.StartRun();
        QCOMPARE(f.St().codePage.page, CodePage::Dos);  // the last file was detected as Dos text
        f.form.menus().detectItem->trigger();
        QCOMPARE(MarksOf(f), QString("WinKod | on"));
        QCOMPARE(f.St().codePage.page, CodePage::Dos);

        // The next run reads with the Dos table although "Win" carries the mark.
        f.dialogs.answers = {dir.filePath("a.txt")};
        f.commands.OpenFile();
        f.form.StartRun();
        PosixFileSystem fs;
        // The expected counts come straight from the scanner, given the same file and the Dos
        // page, so they do not depend on the menu or on the window's state.
        auto dos = ScanFile(fs, dir.filePath("a.txt").toStdString(), false, CodePage::Dos, nullptr);
        QVERIFY(dos.ok());
        // Slots are numbered from 1 up to and including kRusSlots. FlatIndex turns a class and
        // slot into the position in the scanner's flat `counts`, so the offset must not be worked
        // out here.
        for (int s = 1; s <= kRusSlots; ++s) {
            QCOMPARE(f.St().Total(CharClass::Rus, s),
                     dos->counts[static_cast<std::size_t>(FlatIndex(CharClass::Rus, s))]);
        }
        // "Win" already carries the mark, yet the click must still set the page. A handler that
        // reacted only to a change of the mark would leave Dos in use.
        PageItem(f.form.menus(), CodePage::Win)->trigger();
        QCOMPARE(f.St().codePage.page, CodePage::Win);
    }

    // The same as for Dos, but with a UTF-8 text last. The difference shows in the counts, since
    // cp1251 letters do not form valid UTF-8 sequences.
    void detectionLeavesUtf8PageThatNoMarkShows() {
        QTemporaryDir dir;
        QVERIFY(testing::WriteBytes(dir.filePath("a.txt"), testing::WinSampleText()));
        QVERIFY(
            testing::WriteBytes(dir.filePath("b.txt"), QString("Ёжик в тумане, 2024.\n").toUtf8()));
        CommandsFixture f;
        f.dialogs.answers = {dir.path()};
        f.commands.OpenFolder();
        f.form.StartRun();
        QCOMPARE(f.St().codePage.page, CodePage::Utf8);
        f.form.menus().detectItem->trigger();
        QCOMPARE(MarksOf(f), QString("WinKod | on"));
        QCOMPARE(f.St().codePage.page, CodePage::Utf8);
        // The cp1251 text is now read as UTF-8: its Russian letters are not characters there.
        f.dialogs.answers = {dir.filePath("a.txt")};
        f.commands.OpenFile();
        f.form.StartRun();
        Count rus = 0;
        for (int s = 1; s <= kRusSlots; ++s) rus += f.St().Total(CharClass::Rus, s);
        QCOMPARE(rus, Count{0});
        // The English letter proves that the text was read. Without this check, the zero Russian
        // count above would also pass for a run that counted nothing.
        QVERIFY(f.St().Total(CharClass::Eng, 1) > 0);
        PageItem(f.form.menus(), CodePage::Win)->trigger();
        QCOMPARE(f.St().codePage.page, CodePage::Win);
    }

    // The box comes through the scripted boxes, so nothing waits for a click, and the window's
    // caption must stay as it was at the start.
    void aboutBox() {
        CommandsFixture f;
        f.form.menus().about->trigger();
        QCOMPARE(f.boxes.shown.size(), std::size_t{1});
        const QString text = f.boxes.shown[0].text;
        QCOMPARE(f.boxes.shown[0].title, QString("TALLIX"));
        QCOMPARE(text,
                 QString("\r\nНакатала команда Tallix\r\nПишите письма на tallix@example.org"));
        // The text begins with a line end, so splitting it gives three parts: an empty one and the
        // two visible lines.
        QCOMPARE(text.split("\r\n").size(), 3);
        QCOMPARE(f.Caption(), QString("Tallix 1.2"));
    }

    // The fixture replaces `endProgram` with a counter, so the item can be triggered without
    // ending the test process. The count must be exactly 1, and no box may ask first.
    void exitEndsTheProgram() {
        CommandsFixture f;
        f.form.menus().exit->trigger();
        QCOMPARE(f.endCalls, 1);
        QVERIFY(f.boxes.shown.empty());
    }

    // All the drops go to one window in turn, so each part also tests the change from the state
    // before it. The box counts add up until they are cleared further down.
    void dropsOfEachKind() {
        QTemporaryDir dir;
        const QString file = dir.filePath("текст.txt");
        QVERIFY(testing::WriteBytes(file, testing::WinSampleText()));
        CommandsFixture f;

        QMimeData one;
        one.setUrls({QUrl::fromLocalFile(file)});
        QVERIFY(Drop(f.form, &one));
        QCOMPARE(f.St().filePath, file.toStdString());
        QVERIFY(f.St().fileOpened && !f.St().folderOpened);
        QCOMPARE(f.Caption(), "Открыт " + file);
        QCOMPARE(f.Button(), QString("Начать"));

        QMimeData folder;
        folder.setUrls({QUrl::fromLocalFile(dir.path())});
        // The folder holds the file dropped just before. What matters is the kind of the dropped
        // path itself, so the flags switch over to the folder.
        QVERIFY(Drop(f.form, &folder));
        QCOMPARE(f.St().folderPath, dir.path().toStdString());
        QVERIFY(f.St().folderOpened && !f.St().fileOpened);
        QCOMPARE(f.Caption(), "Папка " + dir.path());
        QCOMPARE(f.Button(), QString("Жми сюда!!!"));

        // Several: the first is opened and a box names the others, as for `tallix A B`.
        QMimeData several;
        several.setUrls({QUrl::fromLocalFile(file), QUrl::fromLocalFile(dir.path())});
        QVERIFY(Drop(f.form, &several));
        QCOMPARE(f.Caption(), "Открыт " + file);
        // A count of 1 also shows that the two single drops above brought up no box.
        QCOMPARE(f.boxes.shown.size(), std::size_t{1});
        QCOMPARE(f.boxes.shown.back().text,
                 "Открыт только первый из путей. Не открыты:\r\n" + dir.path());
        // Nothing local: taken, and the box says what can be dropped.
        const Snapshot before = Take(f);
        QMimeData web;
        web.setUrls({QUrl("https://example.org/text.txt")});
        // The drop counts as taken although nothing is opened. The window answers with a box
        // instead of refusing the drag without a word.
        QVERIFY(Drop(f.form, &web));
        QCOMPARE(f.boxes.shown.size(), std::size_t{2});
        QCOMPARE(f.boxes.shown.back().text,
                 QString("Открыть можно только файл или папку этого компьютера."));
        // Plain text is no path: refused as before.
        QMimeData text;
        text.setText(file);
        // The text is the path of a file that exists, so the refusal rests on the kind of data and
        // not on a path that cannot be found.
        QVERIFY(!Drop(f.form, &text));
        // The snapshot was taken before the web address was dropped, so this one comparison covers
        // both that drop and the plain text.
        Same(Take(f), before);
        QVERIFY(f.dialogs.calls.empty());  // no chooser was involved
        f.boxes.shown.clear();

        // A cp1251 name arrives as its bytes and can be counted.
        const QByteArray raw = QFile::encodeName(dir.path()) + "/\xF2\xE5\xEA\xF1\xF2.txt";
        {
            // The name is not valid UTF-8, so the file is made through the C library with the raw
            // bytes. Going through a QString could change them and create a file of another name.
            FILE* fp = std::fopen(raw.constData(), "wb");
            QVERIFY(fp);
            const QByteArray sample = testing::WinSampleText();
            QCOMPARE(
                std::fwrite(sample.constData(), 1, static_cast<std::size_t>(sample.size()), fp),
                static_cast<std::size_t>(sample.size()));
            std::fclose(fp);
        }
        QMimeData odd;
        // Percent encoding carries the bytes through the URL unchanged. "/" is left out of the
        // encoding so that the path keeps its folders.
        odd.setUrls({QUrl::fromEncoded("file://" + raw.toPercentEncoding("/"))});
        QVERIFY(Drop(f.form, &odd));
        // The stored path must equal the name byte for byte. The run below then proves that it
        // still leads to the file: no error box, and characters counted.
        QCOMPARE(f.St().filePath, raw.toStdString());
        f.form.StartRun();
        QVERIFY(f.boxes.shown.empty());
        QVERIFY(f.St().totalChars > 0);
        std::remove(raw.constData());  // QTemporaryDir cannot see names that are not UTF-8
    }

    // LaunchPaths gives the paths or an error, and ReadLaunchRequest tells what kind of start is
    // asked for. The count passed with each array must match its length.
    void launchArguments() {
        const char* none[] = {"tallix"};
        QCOMPARE(LaunchPaths(1, none).value(), QList<QByteArray>{});
        const char* given[] = {"tallix", "/tmp/тексты", "samples", "--", "-notes.txt", "-"};
        // Relative names are joined to the current folder, while absolute ones stay as they are.
        // After "--" a leading dash no longer makes an option, so "-notes.txt" and "-" become
        // paths, and six arguments give four paths.
        const QByteArray cwd = QFile::encodeName(QDir::currentPath());
        QCOMPARE(
            LaunchPaths(6, given).value(),
            (QList<QByteArray>{"/tmp/тексты", cwd + "/samples", cwd + "/-notes.txt", cwd + "/-"}));
        const char* unknown[] = {"tallix", "a.txt", "--bogus"};
        // One unknown option makes the whole result an error, even though "a.txt" before it is a
        // usable path.
        QCOMPARE(QString::fromStdString(LaunchPaths(3, unknown).error()),
                 QString("unknown option '--bogus'"));

        const char* help[] = {"tallix", "-platform", "xcb", "a.txt", "--help", "-V"};
        // The platform option takes "xcb" as its value, and neither it nor the file name hides the
        // later "--help". With both "--help" and "-V" given in this order, help is the answer.
        QCOMPARE(ReadLaunchRequest(6, help), LaunchRequest::Help);
        const char* version[] = {"tallix", "-V"};
        QCOMPARE(ReadLaunchRequest(2, version), LaunchRequest::Version);
        const char* fileNamedHelp[] = {"tallix", "--", "--help"};
        // Behind "--" the word "--help" is a file name, so the window opens as usual.
        QCOMPARE(ReadLaunchRequest(3, fileNamedHelp), LaunchRequest::OpenWindow);
    }

    // Only the first path is opened, here as a folder because it is one on disk. The others need
    // not exist: they are only listed in the box, one to a line.
    void severalPathsOpenTheFirstAndNameTheRest() {
        QTemporaryDir dir;
        CommandsFixture f;
        const QByteArray first = QFile::encodeName(dir.path());
        f.commands.OpenPaths({first, "/b/второй.txt", "/c"});
        QVERIFY(f.St().folderOpened);
        QCOMPARE(f.Caption(), "Папка " + dir.path());
        QCOMPARE(f.boxes.shown.size(), std::size_t{1});
        QCOMPARE(f.boxes.shown[0].owner, &f.form);
        QCOMPARE(f.boxes.shown[0].text,
                 QString("Открыт только первый из путей. Не открыты:\r\n/b/второй.txt\r\n/c"));
        // One path: no box.
        f.commands.OpenPaths({"/d.txt"});
        // The count still stands at 1 from the call before, so a single path added no box.
        QCOMPARE(f.boxes.shown.size(), std::size_t{1});
        QCOMPARE(f.Caption(), QString("Открыт /d.txt"));
    }

    // Paths may arrive while a run is reading. They must be held until the run ends, or the file
    // being counted would be swapped under it. The parts are put together by hand because the
    // fixture's file system offers no hook.
    void pathsHandedOverDuringARunWaitForItsEnd() {
        QTemporaryDir dir;
        const QString counted = dir.filePath("a.txt");
        const QString later = dir.filePath("b.txt");
        QVERIFY(testing::WriteBytes(counted, "abc"));
        testing::ScriptedBoxes boxes;
        testing::ScriptedDialogs dialogs;
        PosixFileSystem real;
        testing::FaultyFileSystem fs{real};  // a hook before every read
        MainWindow form({&boxes, &fs, {}});
        QVERIFY(form.Load());
        Choosers choosers(dialogs);
        MenuCommands commands(form, choosers);
        commands.OpenPath(QFile::encodeName(counted));
        // Minimized on purpose, so that the check near the end can tell whether handing over paths
        // brings the window back.
        form.showMinimized();

        std::string pathDuringRun;
        // Only the first read hands paths over. If the hook runs on the window's own thread, the
        // call must be direct, since a blocking queued call to the same thread would deadlock.
        // From another thread it blocks until the window has handled it, which keeps the captured
        // references valid and holds the run inside its read.
        fs.beforeRead = [&](std::int64_t, std::size_t) {
            if (!pathDuringRun.empty()) return;
            // The run may read on another thread; the hand-over always comes on the window's.
            QMetaObject::invokeMethod(
                &commands,
                [&] {
                    commands.PathsHandedOver({QFile::encodeName(later), "/x"});
                    // Read right after the hand-over and on the same thread, so it records which
                    // path was in effect while the run was still going.
                    pathDuringRun = form.stats().filePath;
                },
                QThread::currentThread() == form.thread() ? Qt::DirectConnection
                                                          : Qt::BlockingQueuedConnection);
        };
        // The spy has to exist before the run starts, or a run that ends quickly would send its
        // signal unseen.
        QSignalSpy finished(&form, &MainWindow::RunFinished);
        form.StartRun();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(pathDuringRun, counted.toStdString());
        QCOMPARE(form.lastOutcome().kind, RunKind::SingleFile);
        // The waiting path is opened once the run has ended, although "b.txt" was never written,
        // because a missing name opens as a file.
        QCOMPARE(form.stats().filePath, later.toStdString());
        QCOMPARE(form.windowTitle(), "Открыт " + later);
        QVERIFY(!form.isMinimized());
        QCOMPARE(boxes.shown.size(), std::size_t{1});
        // The second path handed over is not lost by the wait: the box names it as it does for
        // paths given at the start.
        QVERIFY(boxes.shown[0].text.endsWith("\r\n/x"));
    }

    // No chooser is involved: OpenPath looks at the path itself to decide between folder and file.
    // Opening one after the other checks that the state follows each time.
    void pathGivenAtStartOpensLikeTheMenu() {
        QTemporaryDir dir;
        const QString file = dir.filePath("a.txt");
        QVERIFY(testing::WriteBytes(file, "abc"));
        CommandsFixture f;
        f.commands.OpenPath(QFile::encodeName(dir.path()));
        QVERIFY(f.St().folderOpened);
        QCOMPARE(f.Caption(), "Папка " + dir.path());
        f.commands.OpenPath(QFile::encodeName(file));
        QVERIFY(f.St().fileOpened);
        QCOMPARE(f.Caption(), "Открыт " + file);
        // A name that does not exist opens as a file, as a typed name in the chooser does.
        f.commands.OpenPath(QFile::encodeName(dir.filePath("missing.txt")));
        QVERIFY(f.St().fileOpened);
        // No path: the window stays as it starts.
        CommandsFixture fresh;
        fresh.commands.OpenPath({});
        QCOMPARE(fresh.Caption(), QString("Tallix 1.2"));
        QVERIFY(!fresh.form.startButton()->isEnabled());
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the .moc must be included below it for its
// meta-object code to be built.
TALLIX_OFFSCREEN_TEST_MAIN(MenuCommandsTest)
#include "menu_commands_test.moc"
