// Saves a picture of the window after a run over a folder, for the documentation. Run it under
// a display server, e.g.:  xvfb-run -s '-screen 0 1024x768x24' tallix_window_screenshot samples
// docs/screenshot.png A third argument "details", "chart" or "ngrams" shows that page instead of
// the general one; the chart compares with the shipped norms, and "ngrams" has the run count them.

#include <QApplication>
#include <QPixmap>
#include <QTabBar>
#include <QTest>
#include <cstdio>
#include <string>

#include "bench/unattended_window.h"
#include "commands/window_assembly.h"
#include "platform/posix_file_system.h"
#include "present/main_window.h"
#include "present/message_boxes.h"
#include "present/window_language.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tallix::InstallWindowTranslations(app, tallix::WindowLanguageFromEnvironment());  // as tallix
    const std::string page = argc == 4 ? argv[3] : "";
    if (argc != 3 && !(argc == 4 && (page == "details" || page == "chart" || page == "ngrams"))) {
        std::fprintf(stderr, "usage: %s FOLDER OUTPUT.png [details|chart|ngrams]\n", argv[0]);
        return 2;
    }
    tallix::bench::UnattendedWindow unattended;
    tallix::WindowAssembly& parts = unattended.parts;
    tallix::MainWindow& window = parts.window;
    window.Load();
    parts.LoadShippedNorms();
    tallix::MenuCommands& commands = parts.commands;
    commands.OpenPath(QByteArray(argv[1]));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    if (page == "ngrams") window.menus().ngramsItem->setChecked(true);
    window.StartRun();
    if (page == "ngrams") window.pageTabs()->setCurrentIndex(3);
    if (page == "details") window.pageTabs()->setCurrentIndex(1);
    if (page == "chart") window.pageTabs()->setCurrentIndex(2);
    QTest::qWait(200);
    if (!window.grab().save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
