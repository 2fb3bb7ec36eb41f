// The progress a run reports on its own thread, and where the bar stands for it.

#include "present/shared_progress.h"

#include <QTest>
#include <atomic>
#include <thread>

#include "window_test_support.h"

using namespace tallix;

// Checks the path of progress from a working thread to the bar: a run reports through SetMax,
// SetMin and SetValue, Read takes what is there at that moment, and BarStep turns it into a step
// from 0 to 10000. A table of single reports fixes the rounding and the limits, and a second test
// reads while another thread writes.
class SharedProgressTest : public QObject {
    Q_OBJECT

  private slots:
    void barStep_data() {
        QTest::addColumn<bool>("reported");
        QTest::addColumn<qint64>("max");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<int>("step");
        QTest::newRow("nothing reported yet") << false << qint64{0} << qint64{0} << 0;
        // A length of zero counts as finished once it is reported, unlike the row above with the
        // same numbers.
        QTest::newRow("empty file") << true << qint64{0} << qint64{0} << 10000;
        QTest::newRow("first block") << true << qint64{30000} << qint64{1} << 0;
        QTest::newRow("a third") << true << qint64{30000} << qint64{10001} << 3333;
        QTest::newRow("one past the end") << true << qint64{30000} << qint64{30001} << 10000;
        // A position below zero gives step 0 and not a negative one.
        QTest::newRow("another file's position") << true << qint64{10} << qint64{-5} << 0;
        QTest::newRow("over 2^50 bytes") << true << (qint64{1} << 50) << (qint64{1} << 49) << 5000;
    }
    void barStep() {
        QFETCH(bool, reported);
        QFETCH(qint64, max);
        QFETCH(qint64, value);
        QFETCH(int, step);
        SharedProgress p;
        if (reported) {
            p.SetMax(max);
            p.SetMin(0);
            p.SetValue(value);
        }
        QCOMPARE(BarStep(p.Read(), 10000), step);
        // Reset goes back to the state of nothing reported, so the step is 0 and not the 10000 of
        // an empty file.
        p.Reset();
        QCOMPARE(BarStep(p.Read(), 10000), 0);
    }

    void readsWhileAnotherThreadReports() {
        SharedProgress p;
        std::atomic<bool> done{false};
        std::thread run([&] {
            // The length grows from 100 to 200000, so a read that falls between two reports can
            // pair one file's length with another's position.
            for (std::int64_t file = 1; file <= 2000; ++file) {
                p.SetMax(file * 100);
                p.SetMin(0);
                for (std::int64_t v = 1; v <= file * 100; v += 37) p.SetValue(v);
                p.SetValue(file * 100);
            }
            done = true;
        });
        while (!done) {
            const int step = BarStep(p.Read(), 10000);
            // Which step is read depends on timing, so only the range can be checked while the
            // thread runs.
            QVERIFY(step >= 0 && step <= 10000);
        }
        run.join();
        // After the join the last report stands, 200000 of 200000, and the result is exact again.
        QCOMPARE(BarStep(p.Read(), 10000), 10000);
    }
};

TALLIX_OFFSCREEN_TEST_MAIN(SharedProgressTest)
#include "shared_progress_test.moc"
