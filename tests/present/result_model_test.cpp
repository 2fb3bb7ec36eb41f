// The result lists' model: rows with their numbers beside their texts, sorted by value in
// either direction, checked by Qt's model tester through fillings and sorts.

#include "present/result_model.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QTest>

#include "core/run_count.h"
#include "present/result_list.h"
#include "window_test_support.h"

using namespace tallix;

namespace {

// Rus counts where the text order of the counts differs from their value order (9 > 10 > 100
// as texts), with a record file in a folder.
ResultLists SampleLists() {
    StatsState st;
    // Slots count from 1 in alphabet order: А 9, Б 100, В 10, Г 10. В and Г are equal on purpose,
    // to show how ties are ordered.
    st.Total(CharClass::Rus, 1) = 9;
    st.Total(CharClass::Rus, 2) = 100;
    st.Total(CharClass::Rus, 3) = 10;
    st.Total(CharClass::Rus, 4) = 10;
    st.RecordShare(CharClass::Rus, 2) = 12.5f;
    // A bare name here and an absolute path for А below, because the tooltip treats the two
    // differently.
    st.RecordFile(CharClass::Rus, 2) = "глава 1.txt";
    st.RecordShare(CharClass::Rus, 1) = 3.25f;
    st.RecordFile(CharClass::Rus, 1) = "/elsewhere/b.txt";
    st.totalChars = SumOfTotals(st);
    return BuildRows(st, NumberFormat{","});
}

}  // namespace

class ResultModelTest : public QObject {
    Q_OBJECT

  private slots:
    void sortsByTheValuesInEitherDirection() {
        const ResultLists lists = SampleLists();
        for (const ListId id : {ListId::RusTotals, ListId::RusRecords}) {
            ResultTableModel model(id);
            // Attached before the rows are set, so the tester follows the filling and each later
            // sort. In QtTest mode a broken model rule fails the test.
            QAbstractItemModelTester tester(&model,
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
            model.SetRows(lists[id], 0, SortDirection::Ascending);
            QCOMPARE(model.rowCount(), 33);
            QCOMPARE(model.columnCount(), 3);
            for (int column = 0; column < 3; ++column) {
                for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
                    model.sort(column, order);
                    // Each pass sorts a fresh copy of the unsorted rows, while the model sorts
                    // what the previous pass left. An order that depended on the earlier sort
                    // would therefore show up as a difference.
                    ResultRows expected = lists[id];
                    SortRows(id, expected, column,
                             order == Qt::AscendingOrder ? SortDirection::Ascending
                                                         : SortDirection::Descending);
                    QVERIFY(testing::SameRows(model.rows(), expected));
                    // The sort role gives the values the order follows: numbers, not texts.
                    for (int r = 1; r < model.rowCount() && IsNumberColumn(id, column); ++r) {
                        // Neighbours are compared as numbers, so 9 before 10 counts as ascending
                        // although the texts would sort the other way round.
                        const double before =
                            model.index(r - 1, column).data(ResultTableModel::kSortRole).toDouble();
                        const double after =
                            model.index(r, column).data(ResultTableModel::kSortRole).toDouble();
                        QVERIFY(order == Qt::AscendingOrder ? before <= after : before >= after);
                    }
                }
            }
        }
        // By count: 0 (29 letters), 9, 10, 10, 100 — not the order of the texts.
        ResultTableModel model(ListId::RusTotals);
        model.SetRows(lists[ListId::RusTotals], 1, SortDirection::Ascending);
        QStringList last;
        // 33 letters less the four with a count leave 29 zeros in rows 0 to 28, so the counted
        // letters begin at row 29.
        for (int r = 29; r < 33; ++r) last << model.index(r, 1).data().toString();
        QCOMPARE(last, (QStringList{"9", "10", "10", "100"}));
        model.sort(1, Qt::DescendingOrder);
        QCOMPARE(model.index(0, 1).data().toString(), QString("100"));
        // Descending is not the ascending list turned round: the rows go 100, 10, 10, 9, and В
        // still stands before Г.
        QCOMPARE(model.index(1, 0).data().toString(), QString("В"));  // ties in slot order
        QCOMPARE(model.index(2, 0).data().toString(), QString("Г"));
    }

    void sortingKeepsTheCurrentRowAndAFillingTheSort() {
        const ResultLists lists = SampleLists();
        ResultList list(ListId::RusTotals, nullptr);
        QAbstractItemModelTester tester(list.model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.ShowRows(lists[ListId::RusTotals]);
        list.setCurrentIndex(list.model()->index(1, 0));  // Б, 100
        // The first call sorts a new column ascending, and a second call on the same column
        // reverses it. Б, with the largest count, moves from row 1 to row 32 and then to row 0,
        // and the current index has to move with it.
        list.SortByColumn(1);
        list.SortByColumn(1);  // descending: Б first
        QCOMPARE(list.currentIndex().row(), 0);
        QCOMPARE(list.cellText(0, 0), QString("Б"));
        // These rows arrive in slot order again, so 100 in the top row proves that the list sorted
        // them itself.
        list.ShowRows(lists[ListId::RusTotals]);  // a new run: column and direction stay
        QCOMPARE(list.cellText(0, 1), QString("100"));
        QCOMPARE(list.sortedBy(), 1);
        QCOMPARE(list.direction(), SortDirection::Descending);
    }

    void recordFilesShowTheirWholePathOnHover() {
        const ResultLists lists = SampleLists();
        ResultTableModel model(ListId::RusRecords);
        // The folder is put before bare file names only. Row 1 (Б) gets the joined path, while row
        // 0 (А) keeps the absolute path it was recorded with.
        model.SetFolder("/texts/книги");
        model.SetRows(lists[ListId::RusRecords], 0, SortDirection::Ascending);
        QCOMPARE(model.index(1, 2).data(Qt::ToolTipRole).toString(),
                 QString("/texts/книги/глава 1.txt"));
        QCOMPARE(model.index(0, 2).data(Qt::ToolTipRole).toString(), QString("/elsewhere/b.txt"));
        QVERIFY(model.index(2, 2).data(Qt::ToolTipRole).isNull());  // no record, no tooltip
        // The lists of totals have three columns as well, but their last column names no file and
        // so has no tooltip.
        ResultTableModel totals(ListId::RusTotals);
        totals.SetRows(lists[ListId::RusTotals], 0, SortDirection::Ascending);
        QVERIFY(totals.index(0, 2).data(Qt::ToolTipRole).isNull());
    }

    void theSortColumnKeepsItsWholeCaption() {
        ResultList list(ListId::SignTotals, nullptr);
        list.resize(300, 300);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QHeaderView* head = list.header();
        // Before any sort the columns have their plain layout widths, which serve as the baseline
        // for the checks below.
        QCOMPARE(list.columnWidth(0), list.layoutWidth(0));
        list.SortByColumn(0);
        // The arrow takes room beside the caption: "Знак" grows rather than being cut.
        QVERIFY(list.columnWidth(0) >= head->sectionSizeHint(0));
        QCOMPARE(list.columnWidth(1), list.layoutWidth(1));
        list.SortByColumn(1);
        // Moving the sort to another column gives the first one its layout width back, so the
        // extra room for the arrow follows the sort and does not pile up.
        QCOMPARE(list.columnWidth(0), list.layoutWidth(0));
        QVERIFY(list.columnWidth(1) >= head->sectionSizeHint(1));
    }

    void theArrowPointsTheWayTheValuesGrow() {
        ResultList list(ListId::RusTotals, nullptr);
        list.resize(300, 300);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QHeaderView* head = list.header();
        // The widths of the arrow's dark rows, top to bottom, at the right end of the section.
        const auto arrowRows = [&] {
            // The header is drawn into an image and its pixels are counted, because the question
            // is which way the arrow looks on screen and not which sort order is stored.
            const QImage shot = head->grab().toImage();
            const int right = head->sectionViewportPosition(1) + head->sectionSize(1);
            // Only a square as wide as the header is high is searched, at the right end of section
            // 1.
            const int left = right - head->height();
            QList<int> widths;
            for (int y = 0; y < shot.height(); ++y) {
                int dark = 0;
                for (int x = std::max(0, left); x < right; ++x)
                    dark += qGray(shot.pixel(x, y)) < 128;
                // Rows without dark pixels are left out, so the first and last entries are the top
                // and the bottom of the arrow.
                if (dark > 0) widths << dark;
            }
            return widths;
        };
        list.SortByColumn(1);
        QCOMPARE(list.direction(), SortDirection::Ascending);
        const QList<int> up = arrowRows();
        // QVERIFY2 leaves the test when it fails, so front() and back() below are not called on an
        // empty list. One row alone could not show a direction either.
        QVERIFY2(up.size() >= 2, "no arrow drawn");
        QVERIFY2(up.front() < up.back(), "ascending: narrow at the top, an arrow pointing up");
        list.SortByColumn(1);
        const QList<int> down = arrowRows();
        QVERIFY2(down.size() >= 2 && down.front() > down.back(), "descending: pointing down");
    }
};

TALLIX_OFFSCREEN_TEST_MAIN(ResultModelTest)
#include "result_model_test.moc"
