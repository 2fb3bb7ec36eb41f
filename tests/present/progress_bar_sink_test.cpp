// The progress bar adapter: bytes mapped onto the bar, set only when its drawn pixel changes.

#include "present/progress_bar_sink.h"

#include <QProgressBar>
#include <QTest>
#include <chrono>
#include <set>

#include "window_test_support.h"

using namespace tallix;
using namespace std::chrono_literals;

// Drives a ProgressBarSink over a real QProgressBar that is never shown, and checks both where the
// bar stands and how often it was set to get there. The tests give a file's length through SetMax,
// then SetMin, then its positions through SetValue. An interval of 0ms leaves the pixel rule as
// the only brake on repaints, while an interval of one hour lets the time limit be seen alone.
class ProgressBarSinkTest : public QObject {
    Q_OBJECT

  private slots:
    void setsTheBarOnlyWhenItsPixelChanges() {
        QProgressBar bar;
        bar.resize(200, 20);
        ProgressBarSink sink(&bar, 0ms);
        const std::int64_t length = 1'000'000;
        sink.SetMax(length);
        sink.SetMin(0);
        std::set<int> pixels;
        for (std::int64_t pos = 1; pos <= length + 1; pos += 10000) {
            sink.SetValue(pos);
            // Positions 1, 10001, up to 1000001 fall on pixels 0, 2, up to 200 of a bar 200 wide,
            // so 101 repaints are expected.
            pixels.insert(static_cast<int>((pos > length ? length : pos) * 200 / length));
        }
        // The loop already ended on the last pixel, so this call must not add a repaint.
        sink.SetValue(length);
        pixels.insert(200);
        QCOMPARE(sink.Repaints(), static_cast<int>(pixels.size()));
        QCOMPARE(bar.value(), ProgressBarSink::kBarSteps);
    }

    void blockByBlockAcrossFilesOfAFolder() {
        QProgressBar bar;
        bar.resize(373, 29);
        ProgressBarSink sink(&bar, 0ms);
        for (int file = 0; file < 3; ++file) {
            sink.SetMax(30000);
            sink.SetMin(0);
            sink.SetValue(1);
            QCOMPARE(bar.value(), 0);
            sink.SetValue(10001);
            // 10001 * 10000 / 30000 is 3333, rounded down.
            QCOMPARE(bar.value(), 3333);
            sink.SetValue(30001);  // one past Max, before the empty last block
            QCOMPARE(bar.value(), ProgressBarSink::kBarSteps);
        }
    }

    void emptyAndHugeFiles() {
        QProgressBar bar;
        bar.resize(100, 10);
        ProgressBarSink sink(&bar, 0ms);
        sink.SetMax(0);
        sink.SetMin(0);
        sink.SetValue(0);
        QCOMPARE(bar.value(), ProgressBarSink::kBarSteps);
        // 2^50 does not fit the int that QProgressBar counts in, so the length has to be scaled
        // before it reaches the bar.
        const std::int64_t huge = std::int64_t{1} << 50;
        sink.SetMax(huge);
        sink.SetValue(huge / 2);
        QCOMPARE(bar.value(), ProgressBarSink::kBarSteps / 2);
    }

    void atMostOncePerIntervalThenFlushShowsTheEnd() {
        QProgressBar bar;
        bar.resize(200, 20);
        ProgressBarSink sink(&bar, std::chrono::hours(1));
        sink.SetMax(1000);
        sink.SetMin(0);
        for (int pos = 1; pos <= 1000; ++pos) sink.SetValue(pos);
        QCOMPARE(sink.Repaints(), 1);
        // Only the first position got through: 1 of 1000 is step 10 of 10000. The other 999 wait
        // for Flush, which shows the last of them.
        QCOMPARE(bar.value(), 10);
        sink.Flush();
        QCOMPARE(sink.Repaints(), 2);
        QCOMPARE(bar.value(), ProgressBarSink::kBarSteps);
    }
};

TALLIX_OFFSCREEN_TEST_MAIN(ProgressBarSinkTest)
#include "progress_bar_sink_test.moc"
