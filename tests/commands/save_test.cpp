// "Сохранить": the report written from the lists as they are shown, byte for byte what the
// command line writes for the same run, and nothing lost when the file cannot be written.

#include <sys/resource.h>

#include <QAction>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

#include "commands/save_command.h"
#include "commands_fixture.h"
#include "present/result_list.h"

using namespace tallix;
using tallix::testing::CommandsFixture;

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Two texts, one per code page, so that detection has work to do.
void FillFolder(const QTemporaryDir& dir) {
    QVERIFY(testing::WriteBytes(dir.filePath("a.txt"), testing::WinSampleText()));
    QVERIFY(testing::WriteBytes(dir.filePath("b.txt"), testing::DosSampleText()));
}

void RunOn(CommandsFixture& f, const QString& folder) {
    // The folder must be opened before the run starts. A box at any point here means an error, and
    // it would also upset the box counts in the calling test.
    f.dialogs.answers = {folder};
    f.commands.OpenFolder();
    f.form.StartRun();
    QVERIFY(f.boxes.shown.empty());
}

std::string ExpectedReport(const CommandsFixture& f, int lvColumn,
                           SortDirection lvDirection = SortDirection::Ascending) {
    // Builds the expected report from the rows in the window, but sorts them here by the column
    // and direction the caller names. The order that Save chose is thus checked against a separate
    // sort. Only the Russian list varies; the other two are expected by column 0.
    ResultRows lv = f.form.list(ListId::RusTotals)->shownRows();
    ResultRows lv1 = f.form.list(ListId::EngTotals)->shownRows();
    ResultRows lv2 = f.form.list(ListId::SignTotals)->shownRows();
    SortRows(ListId::RusTotals, lv, lvColumn, lvDirection);
    SortRows(ListId::EngTotals, lv1, 0);
    SortRows(ListId::SignTotals, lv2, 0);
    return BuildReport({lv, lv1, lv2, f.St().totalChars});
}

// Restores the file size limit and SIGXFSZ at the end of a scope.
struct FileSizeLimit {
    rlimit saved{};
    void (*savedHandler)(int) = nullptr;
    // Lowers only the soft limit, which a process may raise again up to the hard one. It applies
    // to the whole process, so the scope should hold nothing but the save under test.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved);
        // By default SIGXFSZ ends the process. With the signal ignored, a write beyond the limit
        // fails with an error that the save can report, so this must come before the limit is
        // lowered.
        savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = saved;
        lower.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, savedHandler);
    }
};

}  // namespace

class SaveTest : public QObject {
    Q_OBJECT

  private slots:
    // Runs once before all the tests, so that numbers formatted with the default locale look the
    // same on every machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void savingBeforeTheFirstRunWritesNothing() {
        QTemporaryDir dir;
        CommandsFixture f;
        f.dialogs.answers = {dir.filePath("report.log")};
        f.form.menus().save->trigger();
        QCOMPARE(f.boxes.shown.size(), std::size_t{1});
        QVERIFY(f.boxes.shown[0].text.contains("Сохранять пока нечего"));
        // An answer was ready, but the chooser must not open at all: the command stops before
        // asking for a name.
        QVERIFY(f.dialogs.calls.empty());
        QVERIFY(!QFile::exists(dir.filePath("report.log")));
    }

    void reportEqualsTheRowsInDisplayOrder() {
        QTemporaryDir data, out;
        FillFolder(data);
        CommandsFixture f;
        RunOn(f, data.path());
        const QString path = out.filePath("отчёт");  // no extension: written under that name
        f.dialogs.answers = {path};
        f.form.menus().save->trigger();
        QVERIFY(f.boxes.shown.empty());
        const auto& call = f.dialogs.calls.back();
        QVERIFY(call.save);  // the save form of the dialog, which asks before replacing a file
        QCOMPARE(call.owner, &f.form);
        // The filter text already contains "(*.log)" in its name part, and the pattern is added
        // after it, which is why it appears twice.
        QCOMPARE(call.nameFilters,
                 (QStringList{" Файл статистики (*.log) (*.log)", "Все файла (*.*) (*)"}));
        QCOMPARE(f.choosers.fileFilter,
                 QString(" Файл статистики (*.log)|*.log|Все файла (*.*)|*.*|"));
        QCOMPARE(ReadAll(path).toStdString(), ExpectedReport(f, 0));
        // The name chosen is used as it is, and no extension is added to it.
        QVERIFY(!QFile::exists(path + ".log"));
    }

    void aSortedListWritesItsRowsInThatOrder() {
        QTemporaryDir data, out;
        FillFolder(data);
        CommandsFixture f;
        RunOn(f, data.path());
        f.form.list(ListId::RusTotals)->SortByColumn(1);  // "Количество"
        // The first call sorts column 1 in ascending order, and the second on the same column
        // turns it round.
        f.form.list(ListId::RusTotals)->SortByColumn(1);  // again: the largest count first
        const QString path = out.filePath("sorted.log");
        f.dialogs.answers = {path};
        f.commands.Save();
        const std::string report = ReadAll(path).toStdString();
        QCOMPARE(report, ExpectedReport(f, 1, SortDirection::Descending));
        // These two prove that the sample rows really differ between the orders. Otherwise the
        // match above would pass for any order.
        QVERIFY(report != ExpectedReport(f, 1));
        QVERIFY(report != ExpectedReport(f, 0));
        // Saving changes nothing in the window.
        QCOMPARE(f.form.list(ListId::RusTotals)->sortedBy(), 1);
        QCOMPARE(f.form.list(ListId::RusTotals)->direction(), SortDirection::Descending);
        QVERIFY(f.Caption().startsWith("Время-> "));
    }

    void reportEqualsWhatTheCommandLineWrites() {
#ifndef TALLIX_CLI_PATH
        QSKIP("tallix-cli is not built");
#else
        QTemporaryDir data, out;
        FillFolder(data);
        // Longer than the engine's chunk: the window's threads count parts of it side by side.
        QByteArray big;
        while (big.size() < (9 << 20)) big += testing::WinSampleText();
        // The text is repeated until it holds at least 9 << 20 = 9,437,184 bytes.
        QVERIFY(testing::WriteBytes(data.filePath("c-big.txt"), big));
        CommandsFixture f;
        RunOn(f, data.path());
        const QString window = out.filePath("window.log");
        f.dialogs.answers = {window};
        f.commands.Save();

        const QString cli = out.filePath("cli.log");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child process does not share this one's default QLocale, so its locale is set
        // through the environment.
        env.insert("LC_ALL", "C");
        p.setProcessEnvironment(env);
        // The command line counts with one job, so equal bytes also show that splitting the work
        // between threads does not change the result.
        p.start(TALLIX_CLI_PATH, {"--jobs", "1", "--report", cli, data.path()});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(ReadAll(window), ReadAll(cli));
#endif
    }

    void anExistingFileIsReplacedWhole() {
        QTemporaryDir data, out;
        FillFolder(data);
        CommandsFixture f;
        RunOn(f, data.path());
        const QString path = out.filePath("old.log");
        // The old file is long, so any part of it left behind after the new report would show up
        // as trailing "x".
        QVERIFY(testing::WriteBytes(path, QByteArray(100000, 'x')));
        f.dialogs.answers = {path};
        f.commands.Save();
        QCOMPARE(ReadAll(path).toStdString(), ExpectedReport(f, 0));
    }

    void cancelWritesNothing() {
        QTemporaryDir data, out;
        FillFolder(data);
        CommandsFixture f;
        RunOn(f, data.path());
        const QString path = out.filePath("keep.log");
        QVERIFY(testing::WriteBytes(path, "old report"));
        f.commands.Save();  // the chooser is cancelled
        QCOMPARE(ReadAll(path), QByteArray("old report"));
        // Also proves that no temporary file stays beside the old report.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{"keep.log"});
        QVERIFY(f.boxes.shown.empty());
    }

    void aFailingSaveSaysWhyAndKeepsTheOldFile() {
        QTemporaryDir data, out;
        FillFolder(data);
        CommandsFixture f;
        RunOn(f, data.path());

        // The parent folder is missing, so the file cannot be created, and saving must not create
        // the folder either.
        const QString missing = out.filePath("no-such-folder/report.log");
        f.dialogs.answers = {missing};
        f.commands.Save();
        QCOMPARE(f.boxes.shown.size(), std::size_t{1});
        QVERIFY2(f.boxes.shown[0].text.contains(missing) &&
                     f.boxes.shown[0].text.contains("No such file or directory"),
                 qPrintable(f.boxes.shown[0].text));
        QVERIFY(!QFile::exists(missing));
        // The cause lies with the folder, which the box names after the file.
        QVERIFY2(f.boxes.shown[0].text.endsWith(":\n" + out.filePath("no-such-folder") +
                                                ": No such file or directory"),
                 qPrintable(f.boxes.shown[0].text));
        // A line end and a terminal escape in the name show as escapes.
        f.dialogs.answers = {out.filePath("none\n\x1b[2J/r.log")};
        f.commands.Save();
        QCOMPARE(f.boxes.shown.size(), std::size_t{2});
        // The name is quoted as a shell would take it: plain parts in '...', and the line end and
        // escape byte (hex 1b, octal 033) in $'...'. The last quote is left open here because the
        // file's name goes on with "/r.log" while the folder's ends at once.
        const QString shown = "'" + out.path() + "/none'$'\\n\\033''[2J";
        QCOMPARE(f.boxes.shown[1].text, QString::fromUtf8("Не удалось сохранить файл ") + shown +
                                            "/r.log':\n" + shown + "': No such file or directory");
        f.boxes.shown.clear();

        const QString path = out.filePath("keep.log");
        QVERIFY(testing::WriteBytes(path, "old report"));
        f.dialogs.answers = {path};
        {
            // The limit ends with this block, before the files are read back and the checks run.
            FileSizeLimit limit(64);  // the new report cannot be written in full
            f.commands.Save();
        }
        QCOMPARE(f.boxes.shown.size(), std::size_t{1});
        QVERIFY2(f.boxes.shown[0].text.contains("File too large"),
                 qPrintable(f.boxes.shown[0].text));
        QCOMPARE(ReadAll(path), QByteArray("old report"));
        // After the failed write the folder holds just the old file, so a partly written report
        // must be removed too.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{"keep.log"});
    }
};

TALLIX_OFFSCREEN_TEST_MAIN(SaveTest)
#include "save_test.moc"
