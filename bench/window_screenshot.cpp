// Saves a picture of the window after a run over a folder, for the documentation. Run it under
// a display server, e.g.:  xvfb-run -s '-screen 0 1024x768x24' tallix_window_screenshot samples docs/screenshot.png
// A third argument "details" or "chart" shows that page instead of the general one; the chart
// compares with the shipped norms.

#include <QApplication>
#include <QPixmap>
#include <QTabBar>
#include <QTest>
#include <cstdio>
#include <string>

#include "commands/com_dlg.h"
#include "commands/menu_commands.h"
#include "platform/data_folder.h"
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
    QString SaveFile(QWidget*, const QStringList&) override { return {}; }
    QString ChooseFolder(QWidget*, const QString&, unsigned) override { return {}; }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::string page = argc == 4 ? argv[3] : "";
    if (argc != 3 && !(argc == 4 && (page == "details" || page == "chart"))) {
        std::fprintf(stderr, "usage: %s FOLDER OUTPUT.png [details|chart]\n", argv[0]);
        return 2;
    }
    SilentBoxes boxes;
    tallix::PosixFileSystem fs;
    tallix::Form1 window({&boxes, &fs, {}});
    window.Load();
    window.LoadNorms([&fs](tallix::CharClass c) -> tallix::Result<tallix::LetterNorm> {
        const auto path = tallix::ShippedNormPath(c == tallix::CharClass::Rus ? "ru" : "en");
        if (!path) return path.status();
        return tallix::ReadNorm(fs, *path);
    });
    NoDialogs dialogs;
    tallix::ComDlg comDlg(dialogs);
    tallix::MenuCommands commands(window, comDlg);
    commands.OpenPath(QByteArray(argv[1]));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    window.Command1Click();
    if (page == "details") window.TS()->setCurrentIndex(1);
    if (page == "chart") window.TS()->setCurrentIndex(2);
    QTest::qWait(200);
    if (!window.grab().save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
