// "Сохранить диаграмму...": the chart written as PNG or SVG by the name's ending or the chosen
// filter, and a file that cannot be written told in a box with nothing lost.

#include <QChartView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

#include "commands/chart_commands.h"
#include "present/chart_page.h"
#include "present/main_window.h"
#include "present/ngram_page.h"
#include "present/pair_map.h"
#include "window_test_support.h"

using namespace tallix;

namespace {

// A file that cannot be opened gives empty bytes, the same as an empty file; the picture checks
// below fail on either.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A shown window with a finished run, whose save dialog and replace question are answered from the
// fields. The boxes and the file system are declared before the window because it holds their
// addresses and must be destroyed first. The callbacks capture this, so a Fixture must not be
// copied or moved.
struct Fixture {
    testing::ScriptedBoxes boxes;
    PosixFileSystem fs;
    MainWindow form{{&boxes, &fs, {}}};
    QString answer, filter;
    int asked = 0;
    QStringList askedToReplace;  // the names the replace question was asked about
    bool replace = false;
    ChartCommands commands{form,
                           [this](QWidget* owner, QString* chosen) {
                               ++asked;
                               // A dialog with the wrong owner is answered like a cancelled one,
                               // so nothing gets written and the test fails. An empty answer is
                               // how a test plays a cancel.
                               if (owner != &form) return QString();
                               *chosen = filter;
                               return answer;
                           },
                           [this](QWidget* owner, const QString& path) {
                               askedToReplace << path;
                               return owner == &form && replace;
                           }};

    explicit Fixture(const QTemporaryDir& dir) {
        form.Load();
        form.resize(form.sizeHint());
        form.show();
        const QString text = dir.filePath("text.txt");
        testing::WriteBytes(text, testing::WinSampleText());
        // The file is put into the state directly, without a dialog, and so the start button has
        // to be enabled by hand too.
        form.stats().filePath = text.toStdString();
        form.stats().fileOpened = true;
        form.startButton()->setEnabled(true);
        // Has to be checked before the run starts, or there would be no letter pairs to draw.
        form.menus().ngramsItem->setChecked(true);  // for the map of letter pairs
        form.StartRun();
    }
};

}  // namespace

class ChartSaveTest : public QObject {
    Q_OBJECT

  private slots:
    // Rows for the test slot of the same name. In the rows with a known ending the filter says the
    // opposite, which shows that the ending wins, in capitals as well. Any other ending is kept
    // and the filter's is added to it: "c.chart" becomes "c.chart.png".
    void savesByEndingOrByFilter_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("svg");
        QTest::newRow("png") << "c.png" << kChartSvgFilter << "c.png" << false;
        QTest::newRow("svg") << "c.svg" << kChartPngFilter << "c.svg" << true;
        QTest::newRow("capitals") << "C.SVG" << kChartPngFilter << "C.SVG" << true;
        QTest::newRow("no ending, svg filter") << "c" << kChartSvgFilter << "c.svg" << true;
        QTest::newRow("no ending, png filter")
            << "c.chart" << kChartPngFilter << "c.chart.png" << false;
    }
    void savesByEndingOrByFilter() {
        QFETCH(QString, name);
        QFETCH(QString, filter);
        QFETCH(QString, written);
        QFETCH(bool, svg);
        QTemporaryDir dir;
        Fixture f(dir);
        f.answer = dir.filePath(name);
        f.filter = filter;
        // Through the context menu, as the user does it.
        f.form.chartPage()->ContextMenu()->actions().front()->trigger();
        QCOMPARE(f.asked, 1);
        QVERIFY(f.boxes.shown.empty());
        const QByteArray bytes = ReadAll(dir.filePath(written));
        if (svg) {
            QSvgRenderer renderer(bytes);
            QVERIFY(renderer.isValid());
            // The SVG keeps the chart's own size, while the PNG below has twice as many pixels
            // each way: a chart of 300 x 200 would give 600 x 400.
            QCOMPARE(renderer.viewBox().size(), f.form.chartPage()->ImageSize());
        } else {
            QImage image;
            // The format is named, so a picture of another kind under a .png name does not load.
            QVERIFY(image.loadFromData(bytes, "PNG"));
            QCOMPARE(image.size(), f.form.chartPage()->ImageSize() * 2);
        }
    }

    // The dialog asks before it gives a name that exists; a name the ending is added to is
    // asked about once more, by the name that will be written.
    void anEndingAddedToTheNameAsksBeforeReplacing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<bool>("asked");
        QTest::newRow("kept") << "chart" << false << true;
        QTest::newRow("replaced") << "chart" << true << true;
        QTest::newRow("the name the dialog asked about") << "chart.png" << false << false;
    }
    void anEndingAddedToTheNameAsksBeforeReplacing() {
        QFETCH(QString, name);
        QFETCH(bool, replace);
        QFETCH(bool, asked);
        QTemporaryDir dir;
        Fixture f(dir);
        const QString existing = dir.filePath("chart.png");
        testing::WriteBytes(existing, "old picture");
        f.answer = dir.filePath(name);
        f.filter = kChartPngFilter;
        f.replace = replace;
        f.commands.SaveChart();
        // The question must carry the full path with the ending added, not the name as typed. No
        // question is expected when the dialog itself returned the existing name.
        QCOMPARE(f.askedToReplace, asked ? QStringList{existing} : QStringList{});
        // The file is replaced when no question was due or when it was answered with yes: false
        // for the first row, true for the other two.
        const bool written = !asked || replace;
        QCOMPARE(ReadAll(existing) == "old picture", !written);
        // The bare name must not appear as a second file, whatever the answer was.
        QVERIFY(!QFileInfo::exists(dir.filePath("chart")));
        QVERIFY(f.boxes.shown.empty());
    }

    void cancelWritesNothing() {
        QTemporaryDir dir;
        Fixture f(dir);
        f.answer.clear();
        f.commands.SaveChart();
        // The one file left is the text that the fixture wrote for its run.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"text.txt"}));
        QVERIFY(f.boxes.shown.empty());
    }

    void aFileThatCannotBeWrittenIsToldAndKept() {
        QTemporaryDir dir;
        Fixture f(dir);
        f.answer = dir.filePath("missing/c.png");
        // The folder "missing" does not exist, so opening the file fails. That must bring exactly
        // one box, owned by the main window, with the system's own reason in it.
        f.commands.SaveChart();
        QCOMPARE(f.boxes.shown.size(), std::size_t{1});
        QVERIFY2(f.boxes.shown[0].text.startsWith("Не удалось сохранить диаграмму в файл "),
                 qPrintable(f.boxes.shown[0].text));
        QVERIFY2(f.boxes.shown[0].text.contains("No such file or directory"),
                 qPrintable(f.boxes.shown[0].text));
        QCOMPARE(f.boxes.shown[0].owner, &f.form);
    }

    // The map of letter pairs goes the same way, from its own context menu.
    void savesTheMapOfPairs() {
        QTemporaryDir dir;
        Fixture f(dir);
        // Without pairs there would be no map to save, and the checks below would fail for the
        // wrong reason.
        QVERIFY(f.form.ngramPage()->Map()->HasPairs());
        // Both formats are saved from one window and one run, so the first save must leave the map
        // as it was. The PNG filter stays chosen for "m.svg" too, where the ending decides.
        for (const char* name : {"m.svg", "m.png"}) {
            f.answer = dir.filePath(name);
            f.filter = kChartPngFilter;
            f.form.ngramPage()->ContextMenu()->actions().front()->trigger();
            QVERIFY(f.boxes.shown.empty());
            const QByteArray bytes = ReadAll(f.answer);
            if (QString(name).endsWith("svg")) {
                QVERIFY(QSvgRenderer(bytes).isValid());
                // The caption can be found in the bytes, so the SVG keeps its text as text and not
                // as drawn outlines.
                QVERIFY(bytes.contains("Сочетания"));
            } else {
                QImage image;
                QVERIFY(image.loadFromData(bytes, "PNG"));
                QCOMPARE(image.size(), f.form.ngramPage()->Map()->size() * 2);
            }
        }
        // The loop saw no box, so the single one counted here comes from this call. Its wording
        // speaks of the map, not of the chart.
        f.answer = dir.filePath("missing/m.png");
        f.commands.SaveNgramMap();
        QCOMPARE(f.boxes.shown.size(), std::size_t{1});
        QVERIFY(f.boxes.shown[0].text.startsWith("Не удалось сохранить карту в файл "));
    }
};

// The moc output included next must come after the class: Q_OBJECT in a .cpp file leaves the
// definitions of its meta-object to it.
TALLIX_OFFSCREEN_TEST_MAIN(ChartSaveTest)
#include "chart_save_test.moc"
