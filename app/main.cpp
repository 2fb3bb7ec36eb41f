#include <QApplication>
#include <cstdio>

#include "commands/chart_commands.h"
#include "commands/com_dlg.h"
#include "commands/launch_options.h"
#include "commands/menu_commands.h"
#include "commands/path_handoff.h"
#include "platform/data_folder.h"
#include "platform/posix_file_system.h"
#include "platform/single_instance.h"
#include "present/form1.h"
#include "present/message_boxes.h"
#include "present/toolkit_translations.h"

namespace {

// How long a later start waits for the running window to take its paths.
constexpr int kHandoffTimeoutMs = 5000;

}  // namespace

int main(int argc, char** argv) {
    // Before the toolkit starts: these need no display.
    switch (tallix::ReadLaunchRequest(argc, argv)) {
        case tallix::LaunchRequest::Help:
            std::fputs(tallix::LaunchHelpText().c_str(), stdout);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 2;
        case tallix::LaunchRequest::Version:
            std::fputs(tallix::LaunchVersionText().c_str(), stdout);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 2;
        case tallix::LaunchRequest::OpenWindow:
            break;
    }

    QApplication app(argc, argv);
    tallix::LoadToolkitTranslations(app);
    const auto paths = tallix::LaunchPaths(argc, argv);  // the toolkit's options are gone now
    if (!paths) {
        std::fprintf(stderr, "tallix: %s\nTry 'tallix --help'.\n", paths.error().c_str());
        return 2;
    }

    // A lock that cannot be had (no private folder, a file that cannot be opened) must not keep
    // the program from starting.
    const auto lockPath = tallix::SingleInstanceLock::DefaultPath("tallix");
    auto lock = lockPath ? tallix::SingleInstanceLock::Acquire(*lockPath)
                         : tallix::Result<tallix::SingleInstanceLock>(lockPath.status());
    const bool anotherCopy = lock.ok() && !lock->held();
    // The socket lives beside the lock.
    const auto socketPath = lockPath ? tallix::HandoffSocketPath(*lockPath)
                                     : tallix::Result<QString>(lockPath.status());

    // A later start with paths hands them to the running window and ends; without paths, or
    // when the window does not take them, it shows the box of a second copy.
    if (anotherCopy && !paths->isEmpty() && socketPath.ok() &&
        tallix::SendPathsToRunningWindow(*socketPath, *paths, kHandoffTimeoutMs)) {
        return 0;
    }

    tallix::QtMessageBoxes boxes;
    tallix::PosixFileSystem fileSystem;
    // The chart page compares with the norms shipped beside the program.
    auto loadNorm = [&fileSystem](tallix::CharClass c) -> tallix::Result<tallix::LetterNorm> {
        const auto path = tallix::ShippedNormPath(c == tallix::CharClass::Rus ? "ru" : "en");
        if (!path) return path.status();
        auto norm = tallix::ReadNorm(fileSystem, *path);
        if (!norm) return tallix::Result<tallix::LetterNorm>::Error(*path + ": " + norm.error());
        return norm;
    };
    tallix::Form1 window({&boxes, &fileSystem, [anotherCopy] { return anotherCopy; }});
    if (!window.Load()) return 0;
    window.LoadNorms(loadNorm);

    tallix::QtFileDialogs dialogs;
    tallix::ComDlg comDlg(dialogs);
    tallix::MenuCommands commands(window, comDlg);
    tallix::ChartCommands chartCommands(window);

    tallix::PathHandoffServer handoff;
    if (lock.ok() && lock->held() && socketPath.ok()) {
        // Without the socket the window works as before; later starts then show their box.
        if (const auto listening = handoff.Listen(*socketPath); !listening) {
            std::fprintf(stderr, "tallix: later starts cannot hand paths to this window: %s\n",
                         listening.error().c_str());
        }
    }
    QObject::connect(&handoff, &tallix::PathHandoffServer::PathsReceived, &commands,
                     &tallix::MenuCommands::PathsHandedOver);

    window.show();
    commands.OpenPaths(*paths);
    return app.exec();
}
