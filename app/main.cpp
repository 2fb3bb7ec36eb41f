#include <QApplication>

#include "commands/com_dlg.h"
#include "commands/menu_commands.h"
#include "commands/startup_path.h"
#include "platform/posix_file_system.h"
#include "platform/single_instance.h"
#include "present/form1.h"
#include "present/message_boxes.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // A lock that cannot be had (no private folder, a file that cannot be opened) must not keep
    // the program from starting.
    const auto lockPath = tallix::SingleInstanceLock::DefaultPath("tallix");
    auto lock = lockPath ? tallix::SingleInstanceLock::Acquire(*lockPath)
                         : tallix::Result<tallix::SingleInstanceLock>(lockPath.status());
    const bool anotherCopy = lock.ok() && !lock->held();

    tallix::QtMessageBoxes boxes;
    tallix::PosixFileSystem fileSystem;
    tallix::Form1 window({&boxes, &fileSystem, [anotherCopy] { return anotherCopy; }});
    if (!window.Load()) return 0;

    tallix::QtFileDialogs dialogs;
    tallix::ComDlg comDlg(dialogs);
    tallix::MenuCommands commands(window, comDlg);
    commands.OpenPath(tallix::StartupPath(argc, argv));

    window.show();
    return app.exec();
}
