#pragma once

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/file_system.h"
#include "core/stats_state.h"
#include "platform/posix_file_system.h"
#include "present/message_boxes.h"
#include "present/result_list.h"
#include "results/rows.h"
#include "tests/support/faulty_file_system.h"

namespace tallix::testing {

/// Message boxes that record what they would show and return at once.
class ScriptedBoxes final : public MessageBoxes {
  public:
    struct Shown {
        QWidget* owner;
        QString text;
        QString title;  ///< as shown: the program's title when none was given
    };
    void Show(QWidget* owner, const QString& text, const QString& title = {}) override {
        shown.push_back({owner, text, MessageBoxTitle(title)});
        if (onShow) onShow();
    }
    std::vector<Shown> shown;
    std::function<void()> onShow;
};

/// Writes `bytes` to `path`, replacing the file; false on failure.
bool WriteBytes(const QString& path, const QByteArray& bytes);

/// Clicks the middle of the header of `list`'s column `column` (0-based).
void ClickHeader(ResultList* list, int column);

/// Whether two lists of rows hold the same slots with the same cells in the same order.
bool SameRows(const ResultRows& a, const ResultRows& b);

/// The lists of the one-thread run over the file or folder chosen in `chosen`, counted on the
/// real files from a freshly loaded record.
ResultLists OneThreadLists(const StatsState& chosen);

/// A cp1251 text of Russian and English letters, digits and signs, the sign of code 127
/// included.
QByteArray WinSampleText();
/// A cp866 text that detection reads as Dos.
QByteArray DosSampleText();

}  // namespace tallix::testing

/// main() of a Qt Test on the offscreen platform unless the environment names another one. The
/// window's settings (QSettings) go to a folder of the test's own, never the user's.
#define TALLIX_OFFSCREEN_TEST_MAIN(TestClass)                               \
    int main(int argc, char** argv) {                                       \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                 \
            qputenv("QT_QPA_PLATFORM", "offscreen");                        \
        QTemporaryDir settingsHome;                                         \
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(settingsHome.path())); \
        QApplication app(argc, argv);                                       \
        TestClass test;                                                     \
        return QTest::qExec(&test, argc, argv);                             \
    }
