// Saves a picture of the window after a run over a folder, for the documentation. Run it under
// a display server, e.g.:  xvfb-run -s '-screen 0 1024x768x24' tallix_window_screenshot samples docs/screenshot.png
// A third argument "details" shows the details page instead of the general one.

#include <QApplication>
#include <QPixmap>
#include <QTabBar>
#include <QTest>
#include <cstdio>
#include <string>

#include "commands/com_dlg.h"
#include "commands/menu_commands.h"
#include "platform/posix_file_system.h"
#include "present/form1.h"
#include "present/message_boxes.h"

namespace {

class SilentBoxes final : public tallix::MessageBoxes {
public:
    void Show(QWidget*, const QString& text, const QString&) override {
        std::fprintf(stderr, "message box: %s\n", text.toUtf8().constData());
    }
};

class NoDialogs final : public tallix::FileDialogs {
public:
    QString OpenFile(QWidget*, const QStringList&) override { return {}; }
    QString ChooseFolder(QWidget*, const QString&, unsigned) override { return {}; }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3 && !(argc == 4 && std::string(argv[3]) == "details")) {
        std::fprintf(stderr, "usage: %s FOLDER OUTPUT.png [details]\n", argv[0]);
        return 2;
    }
    SilentBoxes boxes;
    tallix::PosixFileSystem fs;
    tallix::Form1 window({&boxes, &fs, {}});
    window.Load();
    NoDialogs dialogs;
    tallix::ComDlg comDlg(dialogs);
    tallix::MenuCommands commands(window, comDlg);
    commands.OpenPath(QByteArray(argv[1]));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    window.Command1Click();
    if (argc == 4) window.TS()->setCurrentIndex(1);
    QTest::qWait(200);
    if (!window.grab().save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
