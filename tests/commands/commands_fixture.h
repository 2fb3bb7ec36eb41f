#pragma once

#include <QPushButton>

#include "commands/com_dlg.h"
#include "commands/menu_commands.h"
#include "platform/posix_file_system.h"
#include "present/form1.h"
#include "scripted_dialogs.h"
#include "window_test_support.h"

namespace tallix::testing {

/// A loaded window with its commands, scripted choosers and boxes, and "Выход" counted
/// instead of ending the test.
struct CommandsFixture {
    ScriptedBoxes boxes;
    ScriptedDialogs dialogs;
    PosixFileSystem fs;
    Form1 form{{&boxes, &fs, {}}};
    ComDlg comDlg{dialogs};
    MenuCommands commands{form, comDlg};
    int endCalls = 0;

    CommandsFixture() {
        commands.endProgram = [this] { ++endCalls; };
        form.Load();
    }
    QString Caption() const { return form.windowTitle(); }
    QString Button() const { return form.Command1()->text(); }
    const StatsState& St() const { return form.State(); }
};

}  // namespace tallix::testing
