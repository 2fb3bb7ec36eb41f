// The page "Сочетания": empty before the first run, the heat map of pairs and its hover text,
// the triples list, the class switch, the saved images; inside the window, the "Опции" item
// that has runs count them.

#include "present/ngram_page.h"

#include <QFrame>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "present/main_window.h"
#include "present/pair_map.h"
#include "window_test_support.h"

using namespace tallix;

namespace {

// The index of a pair or triple in the counts of the window's mode.
std::size_t PairIndex(CharClass c, int first, int second) {
    // NgramIndexOf gives the place within the n-grams of one length; PairsOffset() then moves past
    // whatever comes before the pairs in counts. The letters are passed as slots, not as positions
    // in the alphabet.
    const int letters[2] = {first, second};
    return PairsOffset() + NgramIndexOf(2, c, letters);
}
// No offset is added here, unlike for pairs: with length 3 the triples' indexes are used as they
// come.
std::size_t TripleIndex(CharClass c, int a, int b, int d) {
    const int letters[3] = {a, b, d};
    return NgramIndexOf(3, c, letters);
}

// Pairs: Ё Л 3, А Б 1 (Russian, slots 33 12 and 1 2); A B 2 (English). Triples: ЁЛК 2, АБВ 1.
NgramTally Tally() {
    NgramTally t;
    // Reset comes before the writes, which index counts directly. The numbers are set by hand and
    // need not agree with each other: ЁЛК has 2, yet the pair ЛК stays at 0.
    t.Reset({3, NgramScope::Word, true});
    t.counts[PairIndex(CharClass::Rus, 33, 12)] = 3;
    t.counts[PairIndex(CharClass::Rus, 1, 2)] = 1;
    t.counts[PairIndex(CharClass::Eng, 1, 2)] = 2;
    t.counts[TripleIndex(CharClass::Rus, 33, 12, 11)] = 2;
    t.counts[TripleIndex(CharClass::Rus, 1, 2, 3)] = 1;
    return t;
}

// Reads the rows in the order the tree holds them, so a comparison checks the sorting as well as
// the texts.
QStringList Column(QTreeWidget* tree, int column) {
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) out << tree->topLevelItem(i)->text(column);
    return out;
}

// The order of the members matters: form keeps the addresses of boxes and fs, so both must be
// built before it and destroyed after it.
struct Window {
    testing::ScriptedBoxes boxes;
    PosixFileSystem fs;
    MainWindow form{{&boxes, &fs, {}}};
};

}  // namespace

class NgramPageTest : public QObject {
    Q_OBJECT

  private slots:
    void emptyBeforeTheFirstRun() {
        NgramPage page;
        QVERIFY(!page.HasRun());
        QVERIFY(!page.Map()->HasPairs());
        QCOMPARE(page.Triples()->topLevelItemCount(), 0);
        QVERIFY(page.Note().isEmpty());
        QVERIFY(!page.ContextMenu()->actions().front()->isEnabled());
    }

    void mapAndTriplesOfARun() {
        NgramPage page;
        page.resize(633, 297);
        page.SetRun(Tally());
        QVERIFY(page.Map()->HasPairs());
        QCOMPARE(page.Map()->Size(), 33);
        // Rows and columns in the alphabet's order: Ё is the seventh letter.
        QCOMPARE(page.Map()->SlotAt(5), 6);
        // Positions count from 0 and slots from 1. А to Е take slots 1 to 6 at positions 0 to 5, Ё
        // has slot 33 but stands at position 6, and Ж follows with slot 7 at position 7.
        QCOMPARE(page.Map()->SlotAt(6), 33);
        QCOMPARE(page.Map()->SlotAt(7), 7);
        // Shares are taken within the class: 3 of the 4 Russian pairs is 75 %, and the 2 English
        // ones do not count. Л is slot 12 and also position 12, because Ё moves the later letters
        // on by one.
        QCOMPARE(page.Map()->ToolTipOf(6, 12), QString("ЁЛ: 3, 75 %"));
        QCOMPARE(page.Map()->ToolTipOf(0, 1), QString("АБ: 1, 25 %"));
        QCOMPARE(page.Map()->ToolTipOf(1, 0), QString("БА: 0, 0 %"));
        // Positions end at 32, so 33 is the first one outside the map.
        QVERIFY(page.Map()->ToolTipOf(33, 0).isEmpty());
        QCOMPARE(page.Map()->TopShare(), 75.0);
        // The cell under a point is the one drawn there.
        const QRect cell = page.Map()->CellRect(6, 12);
        QCOMPARE(page.Map()->CellAt(cell.center()), std::make_pair(6, 12));
        QCOMPARE(page.Map()->CellAt(QPoint(0, 0)), std::make_pair(-1, -1));
        QCOMPARE(Column(page.Triples(), 0), QStringList({"ЁЛК", "АБВ"}));
        QCOMPARE(Column(page.Triples(), 1), QStringList({"2", "1"}));
        QVERIFY(page.ContextMenu()->actions().front()->isEnabled());
        QCOMPARE(page.ContextMenu()->actions().front()->text(), QString("Сохранить карту..."));

        // Only the class changes; the page draws on the tally it already has, without a second
        // SetRun.
        page.ShowClass(CharClass::Eng);
        QCOMPARE(page.Map()->Size(), 26);
        QCOMPARE(page.Map()->ToolTipOf(0, 1), QString("AB: 2, 100 %"));
        QCOMPARE(page.Triples()->topLevelItemCount(), 0);
        QCOMPARE(page.Note(), QString("Сочетаний этих букв нет"));
    }

    void aRunWithoutNgramsSaysHowToCountThem() {
        NgramPage page;
        // A full run goes first, so that the empty one has a map and a list to clear.
        page.SetRun(Tally());
        page.SetRun(NgramTally{});
        QVERIFY(page.HasRun());
        QVERIFY(!page.Map()->HasPairs());
        QCOMPARE(page.Triples()->topLevelItemCount(), 0);
        QVERIFY(page.Note().contains("Считать сочетания букв"));
    }

    void imagesShowTheMap() {
        NgramPage page;
        page.resize(633, 297);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.SetRun(Tally());
        QCoreApplication::processEvents();
        const QRect cell = page.Map()->CellRect(6, 12);  // the darkest cell
        QImage png;
        QVERIFY(png.loadFromData(page.Image(NgramPage::ImageFormat::Png), "PNG"));
        QCOMPARE(png.size(), page.Map()->size() * 2);
        // The PNG is twice the widget's size, so a point taken from CellRect is doubled too.
        QCOMPARE(png.pixelColor(cell.center() * 2), QColor(8, 48, 107));
        QCOMPARE(png.pixelColor(page.Map()->CellRect(1, 0).center() * 2), QColor(Qt::white));

        const QByteArray svg = page.Image(NgramPage::ImageFormat::Svg);
        QSvgRenderer renderer(svg);
        QVERIFY(renderer.isValid());
        QImage drawn(page.Map()->size(), QImage::Format_ARGB32);
        // A new QImage has undefined pixels, so it is filled before drawing.
        drawn.fill(Qt::white);
        QPainter painter(&drawn);
        renderer.render(&painter);
        painter.end();
        QCOMPARE(drawn.pixelColor(cell.center()), QColor(8, 48, 107));
    }

    void theWindowCountsThemWhenOptionsSaySo() {
        QTemporaryDir dir;
        Window w;
        QVERIFY(w.form.Load());
        QCOMPARE(w.form.pageTabs()->tabText(3), QString("Сочетания"));
        QCOMPARE(w.form.ngramPage()->parentWidget(), w.form.pageFrame(3));
        w.form.pageTabs()->setCurrentIndex(3);
        QCOMPARE(w.form.pageFrame(3)->pos(), QPoint(12, 32));
        QVERIFY(!w.form.ngramPage()->HasRun());

        // cp1251 "ёлка ёлки" (too short to detect).
        const QString path = dir.filePath("t.txt");
        QVERIFY(testing::WriteBytes(path, QByteArray("\xb8\xeb\xea\xe0 \xb8\xeb\xea\xe8")));
        // The code page is fixed by hand, since the text is too short for detection to settle it.
        w.form.stats().codePage = CodePageChoice{false, CodePage::Win};
        w.form.FileChosen(path.toStdString());
        w.form.StartRun();
        QVERIFY(w.form.ngramPage()->HasRun());
        QVERIFY(!w.form.ngramPage()->Map()->HasPairs());  // off at start

        w.form.menus().ngramsItem->setChecked(true);
        w.form.StartRun();
        QVERIFY(w.boxes.shown.empty());
        NgramPage* page = w.form.ngramPage();
        QVERIFY(page->Map()->HasPairs());
        // Each word gives three pairs: ЁЛ, ЛК, КА and ЁЛ, ЛК, КИ. ЁЛ is 2 of 6, or 33,3333 %. The
        // expected comma is swapped for the locale's own decimal point.
        QCOMPARE(page->Map()->ToolTipOf(6, 12),
                 QString("ЁЛ: 2, 33,3333 %").replace(",3333", QLocale().decimalPoint() + "3333"));
        QCOMPARE(Column(page->Triples(), 0), QStringList({"ЁЛК", "ЛКА", "ЛКИ"}));
        // The characters are those of a run without n-grams.
        QCOMPARE(w.form.stats().Total(CharClass::Rus, 33), 2);
    }
};

TALLIX_OFFSCREEN_TEST_MAIN(NgramPageTest)
#include "ngram_page_test.moc"
