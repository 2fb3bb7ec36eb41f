// The main window on the offscreen platform: layout, initial state, pages, sorting by header
// clicks, the start button and what a run leaves in the lists.

#include "present/main_window.h"

#include <sys/stat.h>

#include <QAction>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "core/program_info.h"
#include "core/run_count.h"
#include "present/result_list.h"
#include "present/run_messages.h"
#include "results/sort_order.h"
#include "tests/support/file_records.h"
#include "window_test_support.h"

using namespace tallix;
using tallix::testing::ClickHeader;
using tallix::testing::OneThreadLists;
using tallix::testing::SameRows;
using tallix::testing::ScriptedBoxes;

namespace {

// Lets a test compare every list after a run: the three with totals, then the three with records.
constexpr ListId kAllLists[] = {ListId::RusTotals,  ListId::EngTotals,  ListId::SignTotals,
                                ListId::RusRecords, ListId::EngRecords, ListId::SignRecords};

// The form gets pointers to the boxes and the file system, and a lambda that reads this object. It
// is therefore declared last: members are built in order and destroyed in reverse, so the form
// goes before what it points to. The lambda looks at anotherCopy when it is called, so a test can
// still set it after the window is built.
struct Window {
    ScriptedBoxes boxes;
    PosixFileSystem fs;
    bool anotherCopy = false;
    MainWindow form{{&boxes, &fs, [this] { return anotherCopy; }}};
};

// A folder with a Win text, a Dos text and an empty file.
void FillSampleFolder(const QTemporaryDir& dir) {
    // A failed QVERIFY returns from this helper only. The test is marked as failed, but its caller
    // carries on with whatever files were written.
    QVERIFY(testing::WriteBytes(dir.filePath("a-win.txt"), testing::WinSampleText()));
    QVERIFY(testing::WriteBytes(dir.filePath("b-dos.txt"), testing::DosSampleText()));
    QVERIFY(testing::WriteBytes(dir.filePath("c-empty.log"), {}));
}

// Puts the window into the state of a chosen folder without opening a dialog. fileOpened has to be
// cleared because a chosen file goes before a folder when both are set, and the button has to be
// enabled for the tests that start a run with the Enter key.
void ChooseFolder(MainWindow& form, const QString& path) {
    form.stats().folderPath = path.toStdString();
    form.stats().folderOpened = true;
    form.stats().fileOpened = false;
    form.startButton()->setEnabled(true);
}

QString Header(const ResultList* list, int column) { return list->headerText(column); }

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void windowIsFixedWithCaptionAndIcon() {
        Window w;
        QCOMPARE(w.form.windowTitle(), QString("Tallix 1.2"));
        // Equal minimum and maximum sizes are what keep the window from being resized.
        QCOMPARE(w.form.minimumSize(), w.form.maximumSize());
        QVERIFY(!(w.form.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(w.form.windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(w.form.centralWidget()->size(), QSize(653, 370));
        QVERIFY(!w.form.windowIcon().isNull());
        QVERIFY(w.form.windowIcon().availableSizes().contains(QSize(32, 32)));
    }

    // Each row gives an object name and its rectangle relative to the widget's parent. The pages
    // lie over one another, so equal rectangles in different rows are no clash.
    void controlsStandWhereTheLayoutPutsThem_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("ProgressBar1") << "ProgressBar1" << QRect(100, 340, 373, 29);
        QTest::newRow("Command1") << "Command1" << QRect(476, 340, 173, 29);
        // 353 + 17 = 370, so the strip ends exactly at the lower edge of the central widget, and
        // it covers its whole width of 653.
        QTest::newRow("SB1") << "SB1" << QRect(0, 353, 653, 17);
        QTest::newRow("Label1") << "Label1" << QRect(44, 16, 125, 21);
        QTest::newRow("Label2") << "Label2" << QRect(232, 16, 157, 21);
        QTest::newRow("Label3") << "Label3" << QRect(456, 16, 133, 21);
        QTest::newRow("Label4") << "Label4" << QRect(44, 16, 129, 25);
        QTest::newRow("Label5") << "Label5" << QRect(232, 16, 157, 21);
        QTest::newRow("Label6") << "Label6" << QRect(456, 16, 125, 25);
        QTest::newRow("LV") << "LV" << QRect(4, 40, 207, 253);
        QTest::newRow("LV1") << "LV1" << QRect(212, 40, 207, 253);
        QTest::newRow("LV2") << "LV2" << QRect(420, 40, 207, 253);
        QTest::newRow("LVfile") << "LVfile" << QRect(4, 40, 207, 253);
        QTest::newRow("LVFileEng") << "LVFileEng" << QRect(212, 40, 207, 253);
        QTest::newRow("LvFileSing") << "LvFileSing" << QRect(420, 40, 207, 253);
    }
    void controlsStandWhereTheLayoutPutsThem() {
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        Window w;
        auto* widget = w.form.findChild<QWidget*>(name);
        // findChild gives null for an unknown name; the check stops the test before the pointer is
        // used and says which name was missing.
        QVERIFY2(widget, qPrintable(name));
        QCOMPARE(widget->geometry(), rect);
    }

    void tabStripAndPagesAtStart() {
        Window w;
        QTabBar* ts = w.form.pageTabs();
        QCOMPARE(ts->objectName(), QString("TS"));
        QCOMPARE(ts->count(), 4);
        QCOMPARE(ts->tabText(0), QString("Общая статистика"));
        QCOMPARE(ts->tabText(1), QString("Детали"));
        QCOMPARE(ts->tabText(2), QString("Диаграмма"));
        QCOMPARE(ts->tabText(3), QString("Сочетания"));
        QCOMPARE(ts->pos(), QPoint(8, 4));
        QCOMPARE(ts->width(), 641);
        QCOMPARE(ts->currentIndex(), 0);
        // The page of the selected first tab is the one in sight.
        QCOMPARE(w.form.pageFrame(0)->geometry(), QRect(12, 32, 633, 297));
        QVERIFY(w.form.pageFrame(0)->isEnabled());
        // The page out of sight is not hidden but moved far to the left, and it is disabled as
        // well, so that the keyboard cannot get into it.
        QCOMPARE(w.form.pageFrame(1)->pos(), QPoint(-20000, 32));
        QVERIFY(!w.form.pageFrame(1)->isEnabled());
        QCOMPARE(w.form.list(ListId::RusTotals)->parentWidget(), w.form.pageFrame(0));
        QCOMPARE(w.form.list(ListId::RusRecords)->parentWidget(), w.form.pageFrame(1));
    }

    void tabClicksSwapThePages() {
        Window w;
        w.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.form));
        QTabBar* ts = w.form.pageTabs();
        // The click goes to the middle of the tab's own rectangle, so the test does not depend on
        // the width of the captions.
        QTest::mouseClick(ts, Qt::LeftButton, {}, ts->tabRect(1).center());
        QCOMPARE(ts->currentIndex(), 1);
        QCOMPARE(w.form.pageFrame(1)->pos(), QPoint(12, 32));
        QVERIFY(w.form.pageFrame(1)->isEnabled());
        QCOMPARE(w.form.pageFrame(0)->pos(), QPoint(-20000, 32));
        QVERIFY(!w.form.pageFrame(0)->isEnabled());
        // Going back must undo all of it: position and enabled state swap for both pages, not just
        // for the one that comes into sight.
        QTest::mouseClick(ts, Qt::LeftButton, {}, ts->tabRect(0).center());
        QCOMPARE(w.form.pageFrame(0)->pos(), QPoint(12, 32));
        QVERIFY(w.form.pageFrame(0)->isEnabled());
        QCOMPARE(w.form.pageFrame(1)->pos(), QPoint(-20000, 32));
        QVERIFY(!w.form.pageFrame(1)->isEnabled());
    }

    void listsHaveTheirHeaders_data() {
        // The list travels as a plain number, which needs no meta type registration for the enum,
        // and is cast back to ListId in the test.
        QTest::addColumn<int>("list");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QList<int>>("widths");
        // Both sets of widths add up to 190 and differ only in where the wide column stands: the
        // count in the first, the file name in the second.
        const QList<int> general{47, 96, 47};
        const QList<int> details{47, 47, 96};
        QTest::newRow("LV") << 0 << QStringList{"Буква", "Количество", "%"} << general;
        QTest::newRow("LV1") << 1 << QStringList{"Буква", "Количество", "%"} << general;
        QTest::newRow("LV2") << 2 << QStringList{"Знак", "Количество", "%"}
                             << QList<int>{37, 96, 47};
        QTest::newRow("LVfile") << 3 << QStringList{"Буква", "%", "Файл"} << details;
        QTest::newRow("LVFileEng") << 4 << QStringList{"Буква", "%", "Файл"} << details;
        QTest::newRow("LvFileSing") << 5 << QStringList{"Знак", "%", "Файл"} << details;
    }
    void listsHaveTheirHeaders() {
        QFETCH(int, list);
        QFETCH(QStringList, captions);
        QFETCH(QList<int>, widths);
        Window w;
        ResultList* lv = w.form.list(static_cast<ListId>(list));
        QCOMPARE(lv->tableModel()->columnCount(), 3);
        for (int c = 0; c < 3; ++c) {
            QCOMPARE(Header(lv, c), captions[c]);
            QCOMPARE(lv->columnWidth(c), widths[c]);
        }
        QCOMPARE(lv->rowCount(), 0);
        // The lists are sorted by their first column from the start, although no header shows an
        // arrow until a click.
        QCOMPARE(lv->sortedBy(), 0);
    }

    void buttonBarsAndFonts() {
        Window w;
        QPushButton* b = w.form.startButton();
        QCOMPARE(b->text(), QString("Рассчёт"));
        QVERIFY(b->isDefault());
        QVERIFY(!b->isEnabled());
        // font() gives the family that was asked for, fontInfo() the one found on this system. The
        // test checks both, since the first can be right while the text is drawn in some other
        // face.
        QCOMPARE(b->font().family(), QString("Times New Roman"));
        QCOMPARE(b->font().pointSizeF(), 14.25);
        QCOMPARE(w.form.pageTabs()->font().family(), QString("Times New Roman CYR"));
        QCOMPARE(w.form.pageTabs()->font().pointSizeF(), 9.75);
        QCOMPARE(w.form.statusStrip()->font().family(), QString("Comic Sans MS"));
        QCOMPARE(w.form.statusStrip()->font().pointSizeF(), 11.25);
        for (const char* name : {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6"}) {
            auto* label = w.form.findChild<QLabel*>(name);
            QVERIFY(label);
            QCOMPARE(label->font().family(), QString("Times New Roman"));
            QCOMPARE(label->fontInfo().family(), QString("Liberation Serif"));
        }
        // The faces actually drawn with: the metric-compatible ones, never the desktop default.
        QCOMPARE(b->fontInfo().family(), QString("Liberation Serif"));
        QCOMPARE(w.form.pageTabs()->fontInfo().family(), QString("Liberation Serif"));
        // The clock and the lists resolve to the sans face, unlike the button, the labels and the
        // tabs.
        QCOMPARE(w.form.clockPanel()->fontInfo().family(), QString("Liberation Sans"));
        QCOMPARE(w.form.list(ListId::RusTotals)->fontInfo().family(), QString("Liberation Sans"));
        QCOMPARE(w.form.findChild<QLabel*>("Label2")->text(), QString("Английские буквы"));
        QCOMPARE(w.form.findChild<QLabel*>("Label6")->text(), QString("Знаки и цифры"));
        QCOMPARE(w.form.progressBar()->value(), 0);
        // The bar starts at zero and shows no percentage of its own.
        QVERIFY(!w.form.progressBar()->isTextVisible());
        // The clock panel shows hours and minutes.
        QVERIFY(
            QRegularExpression("^\\d\\d:\\d\\d$").match(w.form.clockPanel()->text()).hasMatch());
        QCOMPARE(w.form.clockPanel()->width(), 67);
    }

    void menusHaveNamesShortcutsAndStates() {
        Window w;
        const MainMenus& m = w.form.menus();
        const QList<QAction*> bar = w.form.menuBar()->actions();
        QCOMPARE(bar.size(), 3);
        QCOMPARE(bar[0]->text(), QString("Файл"));
        // The 168 spaces after the caption widen this entry so far that the next one is pushed to
        // the right end of the bar. everyMenuStaysOnTheBar checks that they do not push it off.
        QCOMPARE(bar[1]->text(), QString("Опции") + QString(168, ' '));
        QCOMPARE(bar[2]->text(), QString("Помощь"));
        QCOMPARE(m.fileMenu->objectName(), QString("menu"));
        QCOMPARE(m.optionsMenu->objectName(), QString("Options"));
        QCOMPARE(m.helpMenu->objectName(), QString("Help"));

        const QList<QAction*> file = m.fileMenu->actions();
        QStringList names, captions;
        // A separator is an action too and has an object name, so it is listed with the others; a
        // dash marks it among the captions.
        for (QAction* a : file) {
            names << a->objectName();
            captions << (a->isSeparator() ? QString("-") : a->text());
        }
        QCOMPARE(names, (QStringList{"Open", "OpenD", "Recent", "Save", "asad", "Finish"}));
        QCOMPARE(captions, (QStringList{"Открыть файл", "Открыть папку", "Недавние", "Сохранить",
                                        "-", "Выход"}));
        // The submenu of recent items is disabled while it has nothing to offer.
        QVERIFY2(!m.recentMenu->isEnabled(), "nothing opened yet");
        QCOMPARE(m.openFile->shortcut(), QKeySequence("Ctrl+O"));
        QCOMPARE(m.openFolder->shortcut(), QKeySequence("Ctrl+Shift+O"));
        QCOMPARE(m.save->shortcut(), QKeySequence("Ctrl+S"));
        // The written Ctrl+X is the one the menu shows; Ctrl+Q works beside it.
        QCOMPARE(m.exit->shortcut(), QKeySequence("Ctrl+X"));
        // The first of the shortcuts is the one the menu displays, so the order of this list
        // matters.
        QCOMPARE(m.exit->shortcuts(),
                 (QList<QKeySequence>{QKeySequence("Ctrl+X"), QKeySequence("Ctrl+Q")}));
        QCOMPARE(m.about->shortcut(), QKeySequence("F1"));

        QCOMPARE(m.optionsMenu->actions().size(), 2);
        QCOMPARE(m.optionsMenu->actions()[0]->text(), QString("Кодировка"));
        // Pairs and triples cost a run more than its characters: counted only when asked for.
        QCOMPARE(m.ngramsItem->text(), QString("Считать сочетания букв"));
        QCOMPARE(m.ngramsItem->objectName(), QString("Soch"));
        QVERIFY(m.ngramsItem->isCheckable());
        QVERIFY(!m.ngramsItem->isChecked());
        QCOMPARE(m.codePageMenu->objectName(), QString("Kod"));
        QStringList kod;
        // Object names are compared letter by letter, odd ones included. The second one belongs to
        // the separator.
        for (QAction* a : m.codePageMenu->actions()) kod << a->objectName();
        QCOMPARE(kod, (QStringList{"AutoKod", "ва", "WinKod", "DosKod", "Utf8Kod", "Koi8Kod"}));
        QVERIFY(m.codePageMenu->actions()[1]->isSeparator());
        QCOMPARE(m.detectItem->text(), QString("Автоопределение"));
        QVERIFY(m.detectItem->isChecked() && m.detectItem->isEnabled());
        QAction* win = PageItem(m, CodePage::Win);
        QAction* dos = PageItem(m, CodePage::Dos);
        QAction* utf8 = PageItem(m, CodePage::Utf8);
        QAction* koi8 = PageItem(m, CodePage::Koi8r);
        QCOMPARE(win->text(), QString("Win"));
        QCOMPARE(dos->text(), QString("Dos"));
        QCOMPARE(utf8->text(), QString("UTF-8"));
        QCOMPARE(koi8->text(), QString("KOI8-R"));
        // While detection is on, the four pages cannot be chosen, yet Win keeps its check mark as
        // the current page.
        QVERIFY(win->isChecked() && !win->isEnabled());
        QVERIFY(!dos->isChecked() && !dos->isEnabled());
        QVERIFY(!utf8->isChecked() && !utf8->isEnabled());
        QVERIFY(!koi8->isChecked() && !koi8->isEnabled());
        QCOMPARE(m.about->text(), QString("О программе"));
        QCOMPARE(m.about->objectName(), QString("about"));
    }

    void everyMenuStaysOnTheBar() {
        Window w;
        w.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.form));
        QMenuBar* bar = w.form.menuBar();
        // Holds the right edge of the entry before, so that overlapping entries are noticed as
        // well as entries outside the bar.
        int right = 0;
        for (QAction* a : bar->actions()) {
            const QRect r = bar->actionGeometry(a);
            QVERIFY2(r.isValid() && r.left() >= right && r.right() < bar->width(),
                     qPrintable(a->text().trimmed()));
            // After the loop this is the right edge of the last entry, which the check below
            // compares with the end of the bar.
            right = r.right();
        }
        // "Помощь" stands at the right end, as the spaces of "Опции" ask.
        QVERIFY(right > bar->width() - 12);
    }

    void separatorLinesAlongTheTop() {
        Window w;
        w.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.form));
        // grab() draws the widget into a picture of its own, so nothing lying over the window can
        // change the pixels. The coordinates below assume one pixel per unit.
        const QImage img = w.form.centralWidget()->grab().toImage();
        // The columns run from the first to the last, 652 in a width of 653, so a line that stops
        // short of an edge fails. The grey row with a white row under it gives the sunken look.
        for (int x : {0, 5, 326, 652}) {
            QCOMPARE(QColor(img.pixel(x, 0)), QColor(128, 128, 128));
            QCOMPARE(QColor(img.pixel(x, 1)), QColor(255, 255, 255));
        }
    }

    void loadSetsTheInitialState() {
        Window w;
        // A reference into the form, so the checks after Load see the state it has set.
        StatsState& st = w.form.stats();
        // Everything is first set to something other than the initial state; otherwise a Load that
        // did nothing would pass.
        st.fileOpened = st.folderOpened = true;
        st.codePage = {false, CodePage::Dos};
        w.form.startButton()->setEnabled(true);
        QVERIFY(w.form.Load());
        QVERIFY(!st.fileOpened && !st.folderOpened && st.codePage.page == CodePage::Win &&
                st.codePage.detect);
        QVERIFY(!w.form.startButton()->isEnabled());
        // A normal start shows no message box.
        QVERIFY(w.boxes.shown.empty());
    }

    void secondCopyIsRefused() {
        Window w;
        // Set after the form was built and still effective, because the form asks through the
        // lambda in Window.
        w.anotherCopy = true;
        // Load reports the refusal by returning false, after one box, and leaves the window
        // unshown.
        QVERIFY(!w.form.Load());
        QCOMPARE(w.boxes.shown.size(), std::size_t{1});
        QCOMPARE(w.boxes.shown[0].text, QString("Проект уже запущен!"));
        QCOMPARE(w.boxes.shown[0].title, QString("TALLIX"));
        QVERIFY(!w.form.isVisible());
    }

    void guardBoxWhenNothingIsChosen() {
        Window w;
        QVERIFY(w.form.Load());
        // A full copy, taken so that the state after the refused run can be compared with it.
        const StatsState before = w.form.stats();
        // Called directly, because the disabled button would not let a click through. The run has
        // to check for itself that something was chosen.
        w.form.StartRun();
        QCOMPARE(w.boxes.shown.size(), std::size_t{1});
        QCOMPARE(w.boxes.shown[0].text, QString("Пожалуйста откройте какой-нибудь файл"));
        QCOMPARE(w.boxes.shown[0].title, QString("Предупреждение!!!!"));
        QCOMPARE(w.form.windowTitle(), QString("Tallix 1.2"));
        QCOMPARE(w.form.list(ListId::RusTotals)->rowCount(), 0);
        QCOMPARE(w.form.stats().totals, before.totals);
        QCOMPARE(w.form.stats().fileOpened, before.fileOpened);
    }

    void enterPressesTheButtonOnlyWhileEnabled() {
        QTemporaryDir dir;
        FillSampleFolder(dir);
        Window w;
        QVERIFY(w.form.Load());
        w.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.form));
        QSignalSpy runs(&w.form, &MainWindow::RunFinished);
        // The default button is still disabled, so the key must neither start a run nor bring up
        // the box about choosing a file.
        QTest::keyClick(&w.form, Qt::Key_Return);
        QCOMPARE(runs.count(), 0);
        QVERIFY(w.boxes.shown.empty());
        ChooseFolder(w.form, dir.path());
        // The key goes to a list and not to the window, and is the Enter of the keypad: the press
        // has to find its way to the default button from there.
        QTest::keyClick(w.form.list(ListId::RusTotals), Qt::Key_Enter, Qt::KeypadModifier);
        // The signal has already come when keyClick returns, so the run is over at this point and
        // the rows can be checked without waiting.
        QCOMPARE(runs.count(), 1);
        QCOMPARE(w.form.list(ListId::RusTotals)->rowCount(), 33);
    }

    void folderRunFillsTheListsWithWhatTheCoreComputed() {
        QTemporaryDir dir;
        FillSampleFolder(dir);
        Window w;
        QVERIFY(w.form.Load());
        ChooseFolder(w.form, dir.path());
        w.form.StartRun();
        QVERIFY(w.boxes.shown.empty());
        // The expected rows are worked out from the same state that the run used, then compared
        // list by list with what the window shows.
        const ResultLists expected = OneThreadLists(w.form.stats());
        for (ListId id : kAllLists) {
            // A copy, since SortRows works in place and the unsorted rows are needed again after
            // the second run.
            ResultRows rows = expected[id];
            // Column 0 is the order the lists have while no header has been clicked.
            SortRows(id, rows, 0);
            QVERIFY2(SameRows(w.form.list(id)->shownRows(), rows),
                     qPrintable(w.form.list(id)->objectName()));
        }
        // The row counts are fixed by the alphabets and the set of signs, so letters that do not
        // occur in the texts have rows too.
        QCOMPARE(w.form.list(ListId::RusTotals)->rowCount(), 33);
        QCOMPARE(w.form.list(ListId::EngRecords)->rowCount(), 26);
        QCOMPARE(w.form.list(ListId::SignRecords)->rowCount(), 43);
        const Count total = w.form.stats().totalChars;
        QVERIFY(total > 0);
        QVERIFY(w.form.windowTitle().startsWith("Время-> "));
        QVERIFY(w.form.windowTitle().endsWith(QString("c.   Букв->  %1").arg(total)));
        // Compared with the bar's own maximum, so the test does not depend on the scale that is
        // used.
        QCOMPARE(w.form.progressBar()->value(), w.form.progressBar()->maximum());
        // The record of "а" (Rus slot 1) was set by one of the two texts.
        auto* lvfile = w.form.list(ListId::RusRecords);
        // Row 0 is the first letter in the starting order, and column 2 of a record list holds the
        // file name.
        const QString file = lvfile->cellText(0, 2);
        QVERIFY(file == "a-win.txt" || file == "b-dos.txt");

        // A second run leaves exactly the same rows, not twice as many.
        w.form.StartRun();
        QCOMPARE(w.form.list(ListId::RusTotals)->rowCount(), 33);
        ResultRows rows = expected[ListId::RusTotals];
        SortRows(ListId::RusTotals, rows, 0);
        QVERIFY(SameRows(w.form.list(ListId::RusTotals)->shownRows(), rows));
    }

    void numbersFollowTheLocalesDecimalSeparator() {
        QTemporaryDir dir;
        FillSampleFolder(dir);
        // Set before the window is built, so that the whole run takes place under the Russian
        // locale.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        Window w;
        QVERIFY(w.form.Load());
        ChooseFolder(w.form, dir.path());
        w.form.StartRun();
        // Put back before the results are checked, because a failed check returns at once and
        // would leave the locale to the tests that follow. The texts below were made during the
        // run and keep their commas.
        QLocale::setDefault(QLocale::c());
        QVERIFY(QRegularExpression("^Время-> \\d+,\\d\\dc\\.   Букв->  \\d+$")
                    .match(w.form.windowTitle())
                    .hasMatch());
        bool comma = false;
        for (const ResultRow& row : w.form.list(ListId::RusTotals)->shownRows()) {
            QVERIFY(row.cells[2].find('.') == std::string::npos);
            // One comma is enough: a share that is a whole number, such as 0, is written without
            // any separator.
            comma = comma || row.cells[2].find(',') != std::string::npos;
        }
        QVERIFY(comma);
    }

    void headerClickBeforeTheFirstRunDecidesTheOrder() {
        // Counts of 100, 20 and 3 (shares 81.3008, 16.2602, 2.439): as texts "100" would stand
        // before "20" and "3", and "16.2602" before "2.439".
        QTemporaryDir dir;
        // The bytes E0, E1 and E2 are а, б and в in Windows-1251. Of 123 letters, 100 make 81.3008
        // %, 20 make 16.2602 % and 3 make 2.439 %.
        QVERIFY(testing::WriteBytes(
            dir.filePath("a.txt"),
            QByteArray(100, '\xE0') + QByteArray(20, '\xE1') + QByteArray(3, '\xE2')));
        Window w;
        QVERIFY(w.form.Load());
        w.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.form));
        ResultList* lv = w.form.list(ListId::RusTotals);
        QVERIFY(!lv->header()->isSortIndicatorShown());  // no arrow until a column is chosen
        // The list has no rows yet. The click must still be remembered, so that the run below
        // fills the list in this order.
        ClickHeader(lv, 1);
        QCOMPARE(lv->sortedBy(), 1);
        QVERIFY(lv->header()->isSortIndicatorShown());
        QCOMPARE(w.form.list(ListId::EngTotals)->sortedBy(), 0);  // the others keep theirs
        QVERIFY(!w.form.list(ListId::EngTotals)->header()->isSortIndicatorShown());
        ChooseFolder(w.form, dir.path());
        w.form.StartRun();
        // A copy, which keeps this order for the comparison after the later clicks.
        const ResultRows shown = lv->shownRows();
        QCOMPARE(shown.size(), std::size_t{33});
        // Ascending order puts the 30 letters with no hits in rows 0 to 29, so the three counts
        // stand in rows 30 to 32.
        QCOMPARE(shown[30].cells[1], std::string("3"));
        QCOMPARE(shown[31].cells[1], std::string("20"));
        QCOMPARE(shown[32].cells[1], std::string("100"));
        for (std::size_t i = 1; i < 30; ++i) {  // the zeros in slot order
            QVERIFY(shown[i - 1].slot.slot < shown[i].slot.slot);
        }
        // A different column starts in ascending order again, so the shares also end with the
        // largest.
        ClickHeader(lv, 2);
        QCOMPARE(lv->shownRows()[30].cells[2], std::string("2.439"));
        QCOMPARE(lv->shownRows()[31].cells[2], std::string("16.2602"));
        ClickHeader(lv, 2);  // reversed: the largest share first, the zeros last in slot order
        QCOMPARE(lv->shownRows()[0].cells[2], std::string("81.3008"));
        // Reversing turns the values round but not the ties. Rows 0 to 2 now hold the three
        // shares, and row 3 is the same letter that led the zeros in ascending order.
        QCOMPARE(lv->shownRows()[3].slot.slot, shown[0].slot.slot);
        QCOMPARE(lv->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    }

    void headerClicksAfterARun() {
        QTemporaryDir dir;
        FillSampleFolder(dir);
        Window w;
        QVERIFY(w.form.Load());
        w.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.form));
        ChooseFolder(w.form, dir.path());
        w.form.StartRun();
        const ResultLists core = OneThreadLists(w.form.stats());
        // Sorts a fresh copy of the computed rows each time, so the expected order does not depend
        // on the clicks made before.
        const auto expect = [&](ListId id, int column, SortDirection direction) {
            ResultRows rows = core[id];
            SortRows(id, rows, column, direction);
            return rows;
        };
        constexpr auto up = SortDirection::Ascending;
        constexpr auto down = SortDirection::Descending;
        struct Click {
            ListId list;
            int column;
            SortDirection then;
        };
        // A second click on the sort column reverses it; another column starts ascending.
        const Click clicks[] = {
            {ListId::RusTotals, 1, up},     {ListId::RusTotals, 1, down},
            {ListId::RusTotals, 1, up},     {ListId::RusTotals, 2, up},
            {ListId::RusTotals, 0, up},     {ListId::RusTotals, 0, down},
            {ListId::SignTotals, 2, up},    {ListId::SignTotals, 2, down},
            {ListId::SignRecords, 2, up},   {ListId::SignRecords, 1, up},
            {ListId::SignRecords, 1, down},
        };
        for (const Click& c : clicks) {
            // The record lists are on the second page, which is disabled and far to the left until
            // its tab is chosen. A click on their header would not arrive without this step.
            if (c.list == ListId::SignRecords && w.form.pageTabs()->currentIndex() != 1) {
                QTest::mouseClick(w.form.pageTabs(), Qt::LeftButton, {},
                                  w.form.pageTabs()->tabRect(1).center());
            }
            ResultList* list = w.form.list(c.list);
            ClickHeader(list, c.column);
            const QString what = QString("%1 column %2").arg(list->objectName()).arg(c.column);
            // The rows, the remembered column and direction, and the arrow in the header are
            // checked separately, because each could be out of step with the others.
            QVERIFY2(SameRows(list->shownRows(), expect(c.list, c.column, c.then)),
                     qPrintable(what));
            QCOMPARE(list->sortedBy(), c.column);
            QCOMPARE(list->direction(), c.then);
            QVERIFY(list->header()->isSortIndicatorShown());
            QCOMPARE(list->header()->sortIndicatorSection(), c.column);
            QCOMPARE(list->header()->sortIndicatorOrder(),
                     c.then == up ? Qt::AscendingOrder : Qt::DescendingOrder);
        }
        // Column and direction stay in force for the next run.
        w.form.StartRun();
        // Each list keeps its own choice. The last clicks left this one on column 1 descending and
        // RusTotals on column 0 descending.
        QVERIFY(SameRows(w.form.list(ListId::SignRecords)->shownRows(),
                         expect(ListId::SignRecords, 1, down)));
        QVERIFY(SameRows(w.form.list(ListId::RusTotals)->shownRows(),
                         expect(ListId::RusTotals, 0, down)));
    }

    void signOf127IsDrawnVisibly() {
        QTemporaryDir dir;
        FillSampleFolder(dir);
        Window w;
        QVERIFY(w.form.Load());
        ChooseFolder(w.form, dir.path());
        w.form.StartRun();
        // The same sign appears in the totals and in the records, and both lists must draw it
        // alike.
        for (ListId id : {ListId::SignTotals, ListId::SignRecords}) {
            ResultList* list = w.form.list(id);
            // Stays empty if no row has the slot, so a missing sign fails the comparison after the
            // loop.
            QString last;
            for (int i = 0; i < list->rowCount(); ++i) {
                const ResultRow& row = list->shownRows()[static_cast<std::size_t>(i)];
                // Slots are counted from 1, so 43 is the last of the 43 signs.
                if (row.slot.slot == 43) {
                    last = list->cellText(i, 0);
                    // The row keeps the raw character and only the text on the screen becomes
                    // "DEL". Sorting therefore still sees the code.
                    QCOMPARE(row.cells[0], std::string("\x7f"));
                }
            }
            QCOMPARE(last, QString("DEL"));
            // Every installed face can draw the label, so no empty box shows up whichever
            // face the list ends up with.
            for (const QString& family : QFontDatabase::families()) {
                const QFontMetrics metrics{QFont(family)};
                // Checked one character at a time, with the family named in the message, so a
                // failure shows which face lacks a letter.
                for (const QChar c : last) QVERIFY2(metrics.inFont(c), qPrintable(family));
            }
        }
        // Sorting still treats it as code 127: after "~" (126), the last of the signs.
        QCOMPARE(w.form.list(ListId::SignTotals)->shownRows()[42].slot.slot, 43);
    }

    void cellDisplayText_data() {
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("column");
        // The cells are raw bytes, since a file name on disk need not be valid UTF-8.
        QTest::addColumn<QByteArray>("cell");
        QTest::addColumn<QString>("shown");
        QTest::newRow("label DEL") << 2 << 0 << QByteArray("\x7f") << QString("DEL");
        QTest::newRow("label Ё") << 0 << 0 << QByteArray("Ё") << QString("Ё");
        QTest::newRow("share with comma") << 0 << 2 << QByteArray("12,5") << QString("12,5");
        QTest::newRow("utf-8 file name")
            << 3 << 2 << QByteArray("отчёт.txt") << QString("отчёт.txt");
        // These bytes are no valid UTF-8. The expected text comes from QFile::decodeName, so the
        // row follows whatever that function makes of them on this system.
        QTest::newRow("cp1251 file name")
            << 3 << 2 << QByteArray("\xEF\xF0\xE8.txt") << QFile::decodeName("\xEF\xF0\xE8.txt");
        // Column 2 holds a file name in the record lists only; here, in a list of totals, it is a
        // share and has to come through unchanged.
        QTest::newRow("file column of no general list")
            << 0 << 2 << QByteArray("0") << QString("0");
    }
    void cellDisplayText() {
        QFETCH(int, list);
        QFETCH(int, column);
        QFETCH(QByteArray, cell);
        QFETCH(QString, shown);
        const QString text = CellDisplayText(static_cast<ListId>(list), column, cell.toStdString());
        QCOMPARE(text, shown);
        // Even a name that cannot be decoded must leave something to see in the list.
        QVERIFY(!text.isEmpty());
    }

    void unreadableFilesEndWithOneBoxListingThem() {
        QTemporaryDir dir;
        FillSampleFolder(dir);
        // A name that would clear the screen and forge a line shows as escapes.
        const QByteArray pipe = QFile::encodeName(dir.path()) + "/d-pipe\x1b[2J\nall counted";
        // A pipe that nobody writes to: an ordinary open for reading would wait on it for ever, so
        // the run has to report it instead of reading it.
        QVERIFY(::mkfifo(pipe.constData(), 0600) == 0);
        // The link's target does not exist, which gives a second kind of failure in the same run.
        QVERIFY(QFile::link(dir.filePath("missing-target"), dir.filePath("e-dangling")));
        Window w;
        QVERIFY(w.form.Load());
        ChooseFolder(w.form, dir.path());
        w.form.StartRun();
        // Two files fail, yet a single box names both.
        QCOMPARE(w.boxes.shown.size(), std::size_t{1});
        const QString text = w.boxes.shown[0].text;
        QCOMPARE(w.boxes.shown[0].title, QString("TALLIX"));
        // The name is quoted as a shell would write it: the escape character becomes \033 and the
        // line break \n, so the entry stays on one line of the box.
        QVERIFY2(text.contains("\n'd-pipe'$'\\033''[2J'$'\\n''all counted': ") &&
                     text.contains("\ne-dangling: "),
                 qPrintable(text));
        QVERIFY(!text.contains(QChar(0x1b)));
        QVERIFY(!text.contains("a-win.txt"));
        // Five entries were met: the three sample files, the pipe and the link. The empty file is
        // not among the two failures.
        QVERIFY(text.startsWith("Не посчитаны файлы: 2 из 5."));
        // The counted files are in the lists all the same.
        QVERIFY(w.form.stats().totalChars > 0);
        QCOMPARE(w.form.list(ListId::RusTotals)->rowCount(), 33);
    }

    void filesThatChangedWhileReadAreListedApartFromTheUncounted() {
        RunOutcome out;
        out.kind = RunKind::Folder;
        // The outcome is put together by hand, because a file that changes in the middle of a read
        // cannot be staged reliably.
        out.files = {
            testing::RecordOf("a", "/d/a", FileOutcome::Counted, CodePage::Win, false, false, 3),
            testing::RecordOf("b", "/d/b", FileOutcome::Changed, CodePage::Win, false, false, 9,
                              kChangedWhileRead),
            testing::RecordOf("c", "/d/c", FileOutcome::Failed, CodePage::Win, false, false, 0,
                              "Permission denied")};
        // Failed files come first and changed ones after them, each part with its own number out
        // of all three files. The plainly counted file is in neither.
        QCOMPARE(NotCountedText(out),
                 QString("Не посчитаны файлы: 1 из 3.\nc: Permission denied\n"
                         "Изменились во время чтения (посчитаны до длины при открытии): 1 из 3.\n"
                         "b: changed while it was read"));
        // Drops the failed file: its whole part, heading included, must go and the other one must
        // come first.
        out.files.pop_back();
        QVERIFY(NotCountedText(out).startsWith("Изменились во время чтения"));
        // Drops the changed file too. With only counted files left the text is empty, so there is
        // nothing to report.
        out.files.pop_back();
        QVERIFY(NotCountedText(out).isEmpty());
    }

    void aFileMetTwiceIsCountedOnceAndTheBoxNamesTheOtherName() {
        QTemporaryDir dir;
        FillSampleFolder(dir);
        Window w;
        QVERIFY(w.form.Load());
        ChooseFolder(w.form, dir.path());
        w.form.StartRun();
        // Makes sure that the single box found after the second run belongs to that run.
        QVERIFY(w.boxes.shown.empty());
        const Count once = w.form.stats().totalChars;
        // QFile::link makes a symbolic link here, so the folder now offers the same file under two
        // names.
        QVERIFY(QFile::link(dir.filePath("a-win.txt"), dir.filePath("z-link")));
        w.form.StartRun();
        // Counting the text again under its second name would have raised the total.
        QCOMPARE(w.form.stats().totalChars, once);
        QCOMPARE(w.boxes.shown.size(), std::size_t{1});
        const QString text = w.boxes.shown[0].text;
        QVERIFY2(text.contains("\nz-link: the same file as " + dir.filePath("a-win.txt")),
                 qPrintable(text));
    }

    void failedRunLeavesTheListsAsTheyWere() {
        QTemporaryDir dir;
        FillSampleFolder(dir);
        Window w;
        QVERIFY(w.form.Load());
        ChooseFolder(w.form, dir.path());
        w.form.StartRun();
        // Rows and total of a good run are kept as copies, to show that the failures below touch
        // neither of them.
        const ResultRows before = w.form.list(ListId::RusTotals)->shownRows();
        const Count total = w.form.stats().totalChars;

        const QString missing = dir.filePath("no-such-folder");
        ChooseFolder(w.form, missing);
        // Stands in for the title after a folder is opened. A failed run must not write its time
        // and letter count over it.
        w.form.setWindowTitle("Папка " + missing);
        w.form.StartRun();
        QCOMPARE(w.boxes.shown.size(), std::size_t{1});
        QVERIFY(w.boxes.shown[0].text.contains(missing));
        // The box gives the system's own text for the error beside the path.
        QVERIFY(w.boxes.shown[0].text.contains("No such file or directory"));
        QCOMPARE(w.form.windowTitle(), "Папка " + missing);
        QVERIFY(SameRows(w.form.list(ListId::RusTotals)->shownRows(), before));
        QCOMPARE(w.form.stats().totalChars, total);

        // A chosen file that cannot be read: the same.
        w.form.stats().fileOpened = true;
        // folderOpened is still set from before, yet the box below names this file: a chosen file
        // goes before a folder.
        w.form.stats().filePath = dir.filePath("gone.txt").toStdString();
        w.form.StartRun();
        // The boxes pile up over the whole test, so the second failure is found at index 1.
        QCOMPARE(w.boxes.shown.size(), std::size_t{2});
        QVERIFY(w.boxes.shown[1].text.contains("gone.txt"));
        QVERIFY(SameRows(w.form.list(ListId::RusTotals)->shownRows(), before));
        QCOMPARE(w.form.stats().totalChars, total);
    }

    void localPathsOfADrop_data() {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<QList<QByteArray>>("paths");
        QTest::newRow("one file") << QList<QUrl>{QUrl::fromLocalFile("/tmp/a b.txt")}
                                  << QList<QByteArray>{"/tmp/a b.txt"};
        QTest::newRow("cyrillic") << QList<QUrl>{QUrl::fromLocalFile("/tmp/тексты")}
                                  << QList<QByteArray>{"/tmp/тексты"};
        // %EF%F0 stands for two bytes that are no valid UTF-8. They have to come out byte for
        // byte, or the path would not match the name on disk.
        QTest::newRow("cp1251 bytes") << QList<QUrl>{QUrl::fromEncoded("file:///tmp/%EF%F0.txt")}
                                      << QList<QByteArray>{"/tmp/\xEF\xF0.txt"};
        // localhost in a file URL means this machine, so it counts as a local path.
        QTest::newRow("localhost")
            << QList<QUrl>{QUrl("file://localhost/tmp/x")} << QList<QByteArray>{"/tmp/x"};
        QTest::newRow("two items")
            << QList<QUrl>{QUrl::fromLocalFile("/tmp/a"), QUrl::fromLocalFile("/tmp/b")}
            << QList<QByteArray>{"/tmp/a", "/tmp/b"};
        // An address that is not a file gives no path, and no error either.
        QTest::newRow("web address")
            << QList<QUrl>{QUrl("https://example.org/a.txt")} << QList<QByteArray>{};
        // A file on another host is passed over without spoiling the local one beside it.
        QTest::newRow("other host and a local file")
            << QList<QUrl>{QUrl("file://server/share/a.txt"), QUrl::fromLocalFile("/tmp/c")}
            << QList<QByteArray>{"/tmp/c"};
        QTest::newRow("nothing") << QList<QUrl>{} << QList<QByteArray>{};
    }
    void localPathsOfADrop() {
        QFETCH(QList<QUrl>, urls);
        QFETCH(QList<QByteArray>, paths);
        QMimeData mime;
        // A drop without URLs gets plain text that looks like a path. The expected list stays
        // empty, so text must not be taken for a dropped file.
        if (!urls.isEmpty())
            mime.setUrls(urls);
        else
            mime.setText("/tmp/a.txt");
        QCOMPARE(LocalPaths(&mime), paths);
    }

    void everyPageLeavesDropsToTheWindow() {
        // A drop goes to the innermost widget under the mouse that takes drops: none inside
        // the pages does, so the window takes it wherever it lands.
        Window w;
        for (int page = 0; page < 3; ++page) {
            // findChildren goes down through all levels, so the inner parts of the lists, such as
            // their viewports, are checked as well.
            for (const QWidget* child : w.form.pageFrame(page)->findChildren<QWidget*>()) {
                QVERIFY2(!child->acceptDrops(),
                         qPrintable(child->objectName() + " " + child->metaObject()->className()));
            }
        }
        // The window has to accept drops itself, since none of the widgets checked above will.
        QVERIFY(w.form.acceptDrops());
    }
};

// The slots are found through the class's meta object, which is why the moc output is included
// right after this line.
TALLIX_OFFSCREEN_TEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
