#pragma once

#include <QByteArray>
#include <QList>
#include <string>

#include "core/result.h"

namespace tallix {

/// What the window program's arguments ask for before anything needs a display.
enum class LaunchRequest { OpenWindow, Help, Version };

/// Reads -h/--help and -V/--version among the arguments before a "--"; the first one found
/// wins. Anything else (paths, the toolkit's own options) is left for later.
LaunchRequest ReadLaunchRequest(int argc, const char* const* argv);

/// The text of `tallix --help`, ending in a line break.
std::string LaunchHelpText();
/// The line of `tallix --version`, ending in a line break.
std::string LaunchVersionText();

/// The paths given to the window, once the toolkit has taken its own arguments out of argv:
/// every argument after the program's name, made absolute, as raw bytes, in the order given.
/// "--" ends the options; before it, an argument that starts with "-" (other than "-" itself)
/// is an unknown option and gives the error "unknown option 'ARG'".
Result<QList<QByteArray>> LaunchPaths(int argc, const char* const* argv);

}  // namespace tallix
