#pragma once

#include <QByteArray>

namespace tallix {

/// The path the window opens at start: the one argument left after Qt took its own, made
/// absolute, as raw bytes. Empty when there is no argument or more than one (nothing opens).
QByteArray StartupPath(int argc, const char* const* argv);

}  // namespace tallix
