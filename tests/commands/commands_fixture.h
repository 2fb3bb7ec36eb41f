#pragma once

#include <QPushButton>

#include "commands/window_assembly.h"
#include "platform/posix_file_system.h"
#include "present/main_window.h"
#include "scripted_dialogs.h"
#include "window_test_support.h"

namespace tallix::testing {

/// A loaded window with its commands, scripted choosers and boxes, and "Выход" counted
/// instead of ending the test.
struct CommandsFixture {
    ScriptedBoxes boxes;
    ScriptedDialogs dialogs;
    PosixFileSystem fs;
    WindowAssembly parts{boxes, fs, dialogs};
    MainWindow& form = parts.window;
    Choosers& choosers = parts.choosers;
    MenuCommands& commands = parts.commands;
    int endCalls = 0;

    CommandsFixture() {
        commands.endProgram = [this] { ++endCalls; };
        form.Load();
    }
    QString Caption() const { return form.windowTitle(); }
    QString Button() const { return form.startButton()->text(); }
    const StatsState& St() const { return form.stats(); }
};

}  // namespace tallix::testing
