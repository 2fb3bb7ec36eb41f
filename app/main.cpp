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
    auto lock = tallix::SingleInstanceLock::Acquire(tallix::SingleInstanceLock::DefaultPath("tallix"));
    // A lock file that cannot be opened must not keep the program from starting.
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
