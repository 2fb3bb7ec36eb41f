#include <cerrno>
#include <cstdio>
#include <string>

#include "commands/launch_options.h"
#include "commands/path_handoff.h"
#include "commands/window_assembly.h"
#include "core/system_error.h"
#include "platform/open_file_limit.h"
#include "platform/posix_file_system.h"
#include "platform/single_instance.h"
#include "present/guarded_application.h"
#include "present/message_boxes.h"
#include "present/window_language.h"

namespace {

// How long a later start waits for the running window to take its paths, and for a first copy
// that is still starting to listen.
constexpr int kHandoffTimeoutMs = 5000;
constexpr int kHandoffWaitMs = 20000;

// Writes the text to standard output; 0, or 2 after saying that it could not be written.
int PrintOrSay(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fprintf(stderr, "tallix: standard output: %s\n", tallix::SystemErrorText(errno).c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Before the toolkit starts: these need no display.
    switch (tallix::ReadLaunchRequest(argc, argv)) {
        case tallix::LaunchRequest::Help:
            return PrintOrSay(tallix::LaunchHelpText());
        case tallix::LaunchRequest::Version:
            return PrintOrSay(tallix::LaunchVersionText());
        case tallix::LaunchRequest::OpenWindow:
            break;
    }

    tallix::RaiseOpenFileLimit();
    tallix::GuardedApplication app(argc, argv);
    tallix::InstallWindowTranslations(app, tallix::WindowLanguageFromEnvironment());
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
    bool anotherCopy = lock.ok() && !lock->held();
    // The socket lives beside the lock.
    const auto socketPath = lockPath ? tallix::HandoffSocketPath(*lockPath)
                                     : tallix::Result<QString>(lockPath.status());

    // A later start with paths hands them to the running window and ends, waiting while that
    // window is still starting; without paths, or when the window does not take them, it shows
    // the box of a second copy. When the first copy has ended meanwhile, this start is the
    // first.
    if (anotherCopy && !paths->isEmpty() && socketPath.ok()) {
        tallix::Handoff handed = tallix::HandPathsToFirstCopy(*lockPath, *socketPath, *paths,
                                                              kHandoffWaitMs, kHandoffTimeoutMs);
        if (handed.sent) return 0;
        if (handed.lock) {
            lock = std::move(*handed.lock);
            anotherCopy = false;
        }
    }

    tallix::QtMessageBoxes boxes;
    app.SetBoxes(&boxes);
    tallix::PosixFileSystem fileSystem;
    tallix::QtFileDialogs dialogs;
    tallix::WindowAssembly parts(boxes, fileSystem, dialogs, [anotherCopy] { return anotherCopy; });
    if (!parts.window.Load()) return 0;
    parts.LoadShippedNorms();
    tallix::MainWindow& window = parts.window;
    tallix::MenuCommands& commands = parts.commands;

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
