#pragma once

#include <functional>

#include "commands/chart_commands.h"
#include "commands/choosers.h"
#include "commands/menu_commands.h"
#include "core/file_system.h"
#include "present/main_window.h"
#include "present/message_boxes.h"

namespace tallix {

/// The main window with its choosers and its commands, put together the one way the program,
/// the benchmarks and the tests put them together. The window is not loaded yet (Load).
struct WindowAssembly {
    WindowAssembly(MessageBoxes& boxes, FileSystem& fileSystem, FileDialogs& dialogs,
                   std::function<bool()> anotherCopyRunning = {})
        : fs(fileSystem),
          window({&boxes, &fileSystem, std::move(anotherCopyRunning)}),
          choosers(dialogs),
          commands(window, choosers),
          chartCommands(window) {}

    /// Gives the chart page the norms shipped beside the program, or the reason each is missing.
    void LoadShippedNorms();

    FileSystem& fs;
    MainWindow window;
    Choosers choosers;
    MenuCommands commands;
    ChartCommands chartCommands;
};

}  // namespace tallix
