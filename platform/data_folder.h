#pragma once

#include <string>
#include <string_view>

#include "core/result.h"

namespace tallix {

/// The folder of the shipped data files for a program at `programPath`: the first existing
/// one of DIR/../share/tallix and DIR/../../share/tallix, DIR being the program's folder (the
/// second serves the tests of the build tree, which lie one folder deeper). Empty when none
/// exists.
std::string DataFolderFor(const std::string& programPath);

/// DataFolderFor the running program (its path read from /proc/self/exe).
std::string DataFolder();

/// The path of the shipped norm of a language ("ru", "en"), or why there is none.
Result<std::string> ShippedNormPath(std::string_view language);

}  // namespace tallix
