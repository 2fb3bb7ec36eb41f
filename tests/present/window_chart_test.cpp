// The chart page inside the window: its tab, empty before the first run, the bars of each run
// beside the shipped norm, and the norm's problems told under the chart.

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QFrame>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include "platform/data_folder.h"
#include "present/chart_page.h"
#include "present/main_window.h"
#include "results/letter_norm.h"
#include "window_test_support.h"

using namespace tallix;

namespace {

struct Window {
    testing::ScriptedBoxes boxes;
    PosixFileSystem fs;
    // Declared last because it is given pointers to the two members above: they are built before
    // the window and destroyed after it.
    MainWindow form{{&boxes, &fs, {}}};
};

// Has the shape LoadNorms asks for. A path that cannot be found is returned as an error, just like
// a file that cannot be read.
Result<LetterNorm> ShippedNorm(CharClass c) {
    PosixFileSystem fs;
    const auto path = ShippedNormPath(c == CharClass::Rus ? "ru" : "en");
    if (!path) return path.status();
    return ReadNorm(fs, *path);
}

// Runs the window over one file holding `text`, read as cp1251 (too short to detect).
void RunOnFile(MainWindow& form, const QString& path, const QByteArray& text) {
    QVERIFY(testing::WriteBytes(path, text));
    form.stats().codePage = CodePageChoice{false, CodePage::Win};
    form.stats().filePath = path.toStdString();
    // Sets by hand the state that says a file is chosen. folderOpened is cleared as well, since a
    // test may have run over a folder before.
    form.stats().fileOpened = true;
    form.stats().folderOpened = false;
    form.startButton()->setEnabled(true);
    form.StartRun();
}

// Gives at most the first n bars, and fewer when the set is shorter, so an empty set yields an
// empty list.
QList<qreal> Values(const QBarSet* set, int n) {
    QList<qreal> v;
    for (int i = 0; i < n && i < set->count(); ++i) v << set->at(i);
    return v;
}

}  // namespace

class WindowChartTest : public QObject {
    Q_OBJECT

  private slots:
    void thirdTabShowsTheChartPage() {
        Window w;
        QVERIFY(w.form.Load());
        QCOMPARE(w.form.chartPage()->parentWidget(), w.form.pageFrame(2));
        // A page that is not current is moved far to the left and disabled instead of hidden, so
        // the checks look at position and enabled state and not at visibility.
        QCOMPARE(w.form.pageFrame(2)->geometry(), QRect(-20000, 32, 633, 297));
        w.form.pageTabs()->setCurrentIndex(2);
        QCOMPARE(w.form.pageFrame(2)->pos(), QPoint(12, 32));
        QVERIFY(w.form.pageFrame(2)->isEnabled());
        for (int i : {0, 1}) {
            QCOMPARE(w.form.pageFrame(i)->x(), -20000);
            QVERIFY(!w.form.pageFrame(i)->isEnabled());
        }
        QCOMPARE(w.form.chartPage()->size(), QSize(633, 297));
        w.form.pageTabs()->setCurrentIndex(0);
        QCOMPARE(w.form.pageFrame(2)->x(), -20000);
        QVERIFY(!w.form.pageFrame(2)->isEnabled());
    }

    void eachRunRefreshesTheChart() {
        QTemporaryDir dir;
        Window w;
        QVERIFY(w.form.Load());
        w.form.LoadNorms(ShippedNorm);
        ChartPage* chart = w.form.chartPage();
        QVERIFY(!chart->HasRun());
        QCOMPARE(chart->RunSet()->count(), 0);
        QVERIFY(chart->FitText().isEmpty());

        // а а а б б ё (6 letters); z z a.
        RunOnFile(w.form, dir.filePath("t.txt"), QByteArray("\xe0\xe0\xc0 \xe1\xe1 \xb8 zZ a\r\n"));
        QVERIFY(w.boxes.shown.empty());
        QVERIFY(chart->HasRun());
        QCOMPARE(chart->LetterAxis()->categories().mid(0, 7),
                 QStringList({"А", "Б", "В", "Г", "Д", "Е", "Ё"}));
        // Capital and small letters count together: а 3, б 2 and ё 1 of 6 letters give 50, 33.3
        // and 16.7 percent. Ё has index 6 because it follows Е on the axis.
        const QList<qreal> run = Values(chart->RunSet(), 7);
        QCOMPARE(run[0], 50.0);
        QCOMPARE(run[1], 100.0 / 3);
        QCOMPARE(run[6], 100.0 / 6);
        // The norm's shares are scaled to add up to 100 before they are drawn: 8.01 out of a sum
        // of 100.01 becomes about 8.009.
        QCOMPARE(Values(chart->NormSet(), 1)[0], 8.01 * 100 / 100.01);  // А of the shipped norm
        QVERIFY(chart->FitText().startsWith("Хи-квадрат "));
        chart->ShowClass(CharClass::Eng);
        QCOMPARE(Values(chart->RunSet(), 26)[0], 100.0 / 3);             // A
        QCOMPARE(Values(chart->RunSet(), 26)[25], 200.0 / 3);            // Z
        QCOMPARE(Values(chart->NormSet(), 26)[4], 12.49 * 100 / 99.98);  // E

        // The second run replaces the first, not adds to it.
        RunOnFile(w.form, dir.filePath("t.txt"), QByteArray("\xe1 bbb\r\n"));
        // The English letters are still shown, as a new run keeps the chosen class. Had the runs
        // been added up, B would be 3 of 6 letters, 50 percent and not 100.
        QCOMPARE(Values(chart->RunSet(), 3), QList<qreal>({0, 100, 0}));
        chart->ShowClass(CharClass::Rus);
        QCOMPARE(Values(chart->RunSet(), 3), QList<qreal>({0, 100, 0}));
    }

    void theChartSaysHowTheRunWasRead() {
        QTemporaryDir dir;
        Window w;
        QVERIFY(w.form.Load());
        ChartPage* chart = w.form.chartPage();
        QVERIFY(chart->ReadText().isEmpty());
        // A page chosen in the menu...
        RunOnFile(w.form, dir.filePath("t.txt"), QByteArray("\xe0\xe0\xc0\r\n"));
        QCOMPARE(chart->ReadText(), QString("Файл прочитан в кодировке Win (выбрана в меню)."));
        QCOMPARE(w.form.pageTabs()->tabToolTip(1), chart->ReadText());
        QVERIFY(chart->SavedTitle().startsWith(dir.filePath("t.txt") + "\n"));
        // ... and pages detected per file of a folder.
        QTemporaryDir folder;
        QVERIFY(testing::WriteBytes(folder.filePath("a.txt"), testing::WinSampleText()));
        QVERIFY(testing::WriteBytes(folder.filePath("b.txt"), testing::DosSampleText()));
        QVERIFY(testing::WriteBytes(folder.filePath("c.txt"), testing::DosSampleText()));
        // A default choice turns detection on, in place of the fixed Win page that RunOnFile set.
        w.form.stats().codePage = CodePageChoice{};
        w.form.stats().folderPath = folder.path().toStdString();
        w.form.stats().folderOpened = true;
        w.form.stats().fileOpened = false;
        w.form.StartRun();
        QCOMPARE(chart->ReadText(),
                 QString("Прочитано файлов: 3 (Win 1, Dos 2), кодировка определена."));
        QVERIFY(chart->SavedTitle().startsWith(folder.path()));
        // A reading detection is not sure of is marked, for a file and within a folder.
        QVERIFY(testing::WriteBytes(folder.filePath("d.txt"), QByteArray("\xe0\xe0\xc0\r\n")));
        // The three letters of d.txt are too few for a sure answer. The file still counts as Win,
        // making 2 and 2, and is also counted as the one unsure reading.
        w.form.StartRun();
        QCOMPARE(chart->ReadText(), QString("Прочитано файлов: 4 (Win 2, Dos 2), кодировка "
                                            "определена. Определены неуверенно: 1."));
        // The same short file read alone: the doubt is now told in a sentence about this file and
        // not as a number of files.
        w.form.stats().folderOpened = false;
        w.form.stats().fileOpened = true;
        w.form.stats().filePath = folder.filePath("d.txt").toStdString();
        w.form.StartRun();
        QCOMPARE(chart->ReadText(), QString("Файл прочитан в кодировке Win (определена). "
                                            "Кодировка определена неуверенно."));
    }

    void aFailedRunKeepsThePreviousChart() {
        QTemporaryDir dir;
        Window w;
        QVERIFY(w.form.Load());
        RunOnFile(w.form, dir.filePath("t.txt"), QByteArray("\xe0\xe1"));
        QCOMPARE(Values(w.form.chartPage()->RunSet(), 2), QList<qreal>({50, 50}));
        // fileOpened is still set from the first run, so this run does start and then fails on the
        // missing file.
        w.form.stats().filePath = dir.filePath("missing.txt").toStdString();
        w.form.StartRun();
        QCOMPARE(w.boxes.shown.size(), std::size_t{1});
        // The bars of the first run, one а and one б at 50 percent each, must outlive the failure.
        QCOMPARE(Values(w.form.chartPage()->RunSet(), 2), QList<qreal>({50, 50}));
    }

    void normProblemsAreToldUnderTheChart() {
        QTemporaryDir dir;
        Window w;
        QVERIFY(w.form.Load());
        // Two kinds of trouble at once: the Russian norm cannot be read at all, while the English
        // one parses but holds only a Russian letter. Each class has to tell its own reason.
        w.form.LoadNorms([](CharClass c) -> Result<LetterNorm> {
            if (c == CharClass::Rus) return Result<LetterNorm>::Error("ru.json: No such file");
            return ParseNorm(R"({"characters": [{"class": "rus", "label": "А", "share": 100}]})");
        });
        RunOnFile(w.form, dir.filePath("t.txt"), QByteArray("\xe0 a"));
        QCOMPARE(w.form.chartPage()->FitText(),
                 QString("Норма не прочитана: ru.json: No such file"));
        // Without a norm its bar set stays empty, while the run has a letter of each language to
        // draw.
        QCOMPARE(w.form.chartPage()->NormSet()->count(), 0);
        w.form.chartPage()->ShowClass(CharClass::Eng);
        QCOMPARE(w.form.chartPage()->FitText(),
                 QString("Норма не прочитана: в норме нет букв этого языка"));
    }
};

TALLIX_OFFSCREEN_TEST_MAIN(WindowChartTest)
#include "window_chart_test.moc"
