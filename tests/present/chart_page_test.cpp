// The chart page on its own: bars and norm bars, the switches, the line of fit, the context
// menu and the saved images.

#include "present/chart_page.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTest>
#include <QToolTip>
#include <QValueAxis>
#include <vector>

#include "window_test_support.h"

using namespace tallix;

namespace {

// Rus: А 6, Б 2, Е 1, Ё 1 (10 letters); Eng: Z 3, A 1.
std::vector<Count> RusCounts() {
    // Slots 0 to 31 are the letters А to Я without Ё, which has the last slot, 32. The page moves
    // it to its place after Е, so slot and bar index differ from Ж on.
    std::vector<Count> c(33, 0);
    c[0] = 6;
    c[1] = 2;
    c[5] = 1;
    c[32] = 1;
    return c;
}
std::vector<Count> EngCounts() {
    // Four letters in all, so the shares are 75 % for Z and 25 % for A.
    std::vector<Count> c(26, 0);
    c[25] = 3;
    c[0] = 1;
    return c;
}
// Half А, half Б.
std::vector<double> RusNorm() {
    // A norm is given in percent per slot, in the same slot order as the counts.
    std::vector<double> n(33, 0);
    n[0] = 50;
    n[1] = 50;
    return n;
}

QList<qreal> Values(const QBarSet* set) {
    QList<qreal> v;
    for (int i = 0; i < set->count(); ++i) v << set->at(i);
    return v;
}

// Share of the pixels of an image in the colour of a bar set.
double ShareOfColour(const QImage& image, QColor colour) {
    // Only exact matches count, so the blended pixels along the edges of a bar are left out. The
    // callers therefore ask for a small share rather than for the area of the bars.
    long hits = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).rgb() == colour.rgb()) ++hits;
        }
    }
    return static_cast<double>(hits) / (image.width() * image.height());
}

}  // namespace

class ChartPageTest : public QObject {
    Q_OBJECT

  private slots:
    // The expected texts have decimal commas, which come from the default locale. It is set before
    // each test and put back after it, even when the test fails.
    void init() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void emptyBeforeTheFirstRun() {
        ChartPage page;
        page.resize(633, 297);
        page.show();
        QVERIFY(!page.HasRun());
        QCOMPARE(page.RunSet()->count(), 0);
        QCOMPARE(page.NormSet()->count(), 0);
        QVERIFY(page.LetterAxis()->categories().isEmpty());
        QVERIFY(page.FitText().isEmpty());
        // With no run there is nothing to save, so the single menu entry starts disabled.
        QVERIFY(!page.ContextMenu()->actions().front()->isEnabled());
        // A norm alone must not bring up bars for a run that has not happened.
        page.SetNorm(CharClass::Rus, RusNorm());
        QCOMPARE(page.RunSet()->count(), 0);
    }

    void barsOfTheRunBesideTheNorm() {
        ChartPage page;
        page.SetNorm(CharClass::Rus, RusNorm());
        page.SetRun(RusCounts(), EngCounts());
        QCOMPARE(page.ShownClass(), CharClass::Rus);
        const QStringList letters = page.LetterAxis()->categories();
        QCOMPARE(letters.size(), 33);
        QCOMPARE(letters.mid(0, 8), QStringList({"А", "Б", "В", "Г", "Д", "Е", "Ё", "Ж"}));
        // Six of ten letters make 60 %, two make 20 %, and Е and Ё 10 % each. The 10 at index 6 is
        // Ё, taken from slot 32.
        const QList<qreal> run = Values(page.RunSet());
        QCOMPARE(run.size(), 33);
        QCOMPARE(run.mid(0, 8), QList<qreal>({60, 20, 0, 0, 0, 10, 10, 0}));
        const QList<qreal> norm = Values(page.NormSet());
        QCOMPARE(norm.mid(0, 3), QList<qreal>({50, 50, 0}));
        QCOMPARE(page.ShareAxis()->min(), 0.0);
        // The tallest bar of either set is the run's 60, above the norm's 50, and the axis ends
        // there.
        QCOMPARE(page.ShareAxis()->max(), 60.0);
        // Chi-square with E = 5, 5 and letters the norm lacks: infinite; distance 30 %.
        QCOMPARE(page.FitText(), QString("Хи-квадрат ∞ (1 ст. свободы), расстояние 30,00 %, индекс "
                                         "совпадений 0,3556 (у нормы 0,5000)"));
        QCOMPARE(page.ToolTipOf(0), QString("А: 6 — 60,00 % (норма 50,00 %)"));
        QCOMPARE(page.ToolTipOf(6), QString("Ё: 1 — 10,00 % (норма 0,00 %)"));
        // The bars are numbered 0 to 32, so 33 is just past the end and gives an empty text
        // instead of failing.
        QVERIFY(page.ToolTipOf(33).isEmpty());
        QVERIFY(page.Chart()->localizeNumbers());
        QCOMPARE(page.Chart()->locale(), QLocale());
        QVERIFY(page.ShareAxis()->labelFormat().endsWith('%'));
    }

    void hoveringABarShowsItsNumbers() {
        ChartPage page;
        page.resize(633, 297);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.SetNorm(CharClass::Rus, RusNorm());
        page.SetRun(RusCounts(), EngCounts());
        // The signal is emitted by hand, so the test needs neither a mouse nor the position of a
        // bar on the screen.
        emit page.NormSet()->hovered(true, 1);  // the norm's bar tells the same as the run's
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QString("Б: 2 — 20,00 % (норма 50,00 %)"));
        // The text came up through the norm's set and goes away through the run's, so both sets
        // must share one tooltip state.
        emit page.RunSet()->hovered(false, 1);
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    void switchesChangeClassAndOrder() {
        ChartPage page;
        page.SetNorm(CharClass::Rus, RusNorm());
        page.SetRun(RusCounts(), EngCounts());
        // Largest share first, and equal shares keep the order of the alphabet: Е stands before Ё
        // at 10 % each, and В leads the letters that did not occur.
        page.findChild<QRadioButton*>("ChartByShare")->click();
        QCOMPARE(page.Order(), BarOrder::ByShare);
        QCOMPARE(page.LetterAxis()->categories().mid(0, 5), QStringList({"А", "Б", "Е", "Ё", "В"}));
        QCOMPARE(Values(page.RunSet()).mid(0, 4), QList<qreal>({60, 20, 10, 10}));
        // The norm's bars have to move with the letters; left in alphabet order they would stand
        // beside the wrong run bars.
        QCOMPARE(Values(page.NormSet()).mid(0, 2), QList<qreal>({50, 50}));

        // The order chosen for Russian stays in force for English, so Z with 75 % comes before A
        // with 25 %.
        page.findChild<QRadioButton*>("ChartEnglish")->click();
        QCOMPARE(page.ShownClass(), CharClass::Eng);
        QCOMPARE(page.LetterAxis()->categories().size(), 26);
        QCOMPARE(page.LetterAxis()->categories().mid(0, 3), QStringList({"Z", "A", "B"}));
        QCOMPARE(Values(page.RunSet()).mid(0, 2), QList<qreal>({75, 25}));
        QCOMPARE(page.NormSet()->count(), 0);  // no English norm given
        QCOMPARE(page.FitText(), QString("Нормы для сравнения нет"));
        // No values but a reason: the page then shows the reason in place of the general text
        // about a missing norm.
        page.SetNorm(CharClass::Eng, std::nullopt, "Норма не прочитана: en.json: нет файла");
        QCOMPARE(page.FitText(), QString("Норма не прочитана: en.json: нет файла"));

        // The order is switched while English is shown and must hold for Russian when that comes
        // back.
        page.findChild<QRadioButton*>("ChartAlphabet")->click();
        page.findChild<QRadioButton*>("ChartRussian")->click();
        QCOMPARE(page.LetterAxis()->categories().front(), QString("А"));
        QVERIFY(page.findChild<QRadioButton*>("ChartRussian")->isChecked());
    }

    void aSecondRunReplacesTheFirst() {
        ChartPage page;
        page.SetNorm(CharClass::Rus, RusNorm());
        page.SetRun(RusCounts(), EngCounts());
        std::vector<Count> rus(33, 0);
        rus[1] = 5;
        rus[0] = 5;
        // The English side has no letters at all, so its shares have a total of zero to divide by.
        // They must come out as 0, which is checked below after the class is switched.
        page.SetRun(rus, std::vector<Count>(26, 0));
        QCOMPARE(Values(page.RunSet()).mid(0, 3), QList<qreal>({50, 50, 0}));
        // Both letters match the expected 5, so chi-square and distance are zero. The index of
        // coincidence is the sum of n(n-1) over N(N-1): (20 + 20) / 90 = 0.4444, against 0.5² +
        // 0.5² = 0.5 for the norm.
        QCOMPARE(page.FitText(),
                 QString("Хи-квадрат 0,00 (1 ст. свободы), расстояние 0,00 %, индекс "
                         "совпадений 0,4444 (у нормы 0,5000)"));
        page.ShowClass(CharClass::Eng);
        QCOMPARE(Values(page.RunSet()).mid(0, 2), QList<qreal>({0, 0}));
    }

    void contextMenuAsksToSave() {
        ChartPage page;
        page.resize(633, 297);
        page.show();
        QSignalSpy saves(&page, &ChartPage::SaveRequested);
        page.SetRun(RusCounts(), EngCounts());
        QMenu* menu = page.ContextMenu();
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().front()->text(), QString("Сохранить диаграмму..."));
        QVERIFY(menu->actions().front()->isEnabled());
        // The lines after this one are reached only if the menu opens without blocking; a menu
        // that ran its own loop here would hold the test.
        emit page.View()->customContextMenuRequested(QPoint(10, 10));
        QTRY_VERIFY(menu->isVisible());
        menu->actions().front()->trigger();
        QCOMPARE(saves.count(), 1);
    }

    void imagesAreOfTheChart() {
        ChartPage page;
        page.resize(633, 297);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.SetNorm(CharClass::Rus, RusNorm());
        page.SetRun(RusCounts(), EngCounts(), "/texts/книга.txt");
        // Lets pending layout and paint events run, so that the sizes compared below are settled
        // ones.
        QCoreApplication::processEvents();
        // The saved chart says what it is of: the run's file, then the measures of fit.
        const QStringList title = page.SavedTitle().split('\n');
        QCOMPARE(title.size(), 2);
        QCOMPARE(title[0], QString("/texts/книга.txt"));
        QCOMPARE(title[1], "Русские буквы: " + page.FitText());
        // The saved picture is as wide as the view but taller, and it carries the title lines
        // checked above.
        QVERIFY(page.ImageSize().height() > page.View()->height());
        QCOMPARE(page.ImageSize().width(), page.View()->width());

        QImage png;
        QVERIFY(png.loadFromData(page.Image(ChartPage::ImageFormat::Png), "PNG"));
        // Twice the size in each direction, so the PNG has four times the pixels of the nominal
        // picture.
        QCOMPARE(png.size(), page.ImageSize() * 2);
        // The bars of both sets are drawn: their colours cover part of the picture.
        QVERIFY(ShareOfColour(png, page.RunSet()->color()) > 0.002);
        QVERIFY(ShareOfColour(png, page.NormSet()->color()) > 0.002);

        const QByteArray svg = page.Image(ChartPage::ImageFormat::Svg);
        QVERIFY(svg.startsWith("<?xml"));
        QSvgRenderer renderer(svg);
        QVERIFY(renderer.isValid());
        // The SVG keeps the nominal size as its coordinate system; the doubling applies to the PNG
        // alone.
        QCOMPARE(renderer.viewBox(), QRect(QPoint(0, 0), page.ImageSize()));
        QImage drawn(page.ImageSize(), QImage::Format_ARGB32);
        // A new QImage has undefined contents, and stray pixels could be taken for the colour of
        // the bars.
        drawn.fill(Qt::white);
        QPainter painter(&drawn);
        renderer.render(&painter);
        // Painting has to end before the image is read.
        painter.end();
        QVERIFY(ShareOfColour(drawn, page.RunSet()->color()) > 0.002);
        QVERIFY(svg.contains("Диаграмма"));
        QVERIFY(svg.contains("/texts/книга.txt"));
    }

    void barsShowTheirTooltipWhileHovered() {
        ChartPage page;
        page.resize(633, 297);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.SetNorm(CharClass::Rus, RusNorm());
        page.SetRun(RusCounts(), EngCounts());
        // Bar 2 is В, which does not occur in the run; a letter with a zero count still has its
        // text.
        emit page.RunSet()->hovered(true, 2);
        QCOMPARE(page.HoveredBar(), 2);
        // The toolkit's tooltip event comes a moment later; the view's own answer to it (the
        // tooltip of the item under the mouse, which a bar has none of) hid the bar's text.
        QWidget* viewport = page.View()->viewport();
        const QPoint at = viewport->rect().center();
        QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
        // sendEvent returns after the event has been handled, so the view's own answer is already
        // over when the text is compared.
        QApplication::sendEvent(viewport, &help);
        QTRY_COMPARE(QToolTip::text(), page.ToolTipOf(2));
        emit page.RunSet()->hovered(false, 2);
        // -1 stands for no bar under the mouse.
        QCOMPARE(page.HoveredBar(), -1);
    }
};

TALLIX_OFFSCREEN_TEST_MAIN(ChartPageTest)
#include "chart_page_test.moc"
