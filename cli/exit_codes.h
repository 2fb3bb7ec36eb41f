#pragma once

namespace tallix::cli {

/// The exit statuses of tallix-cli: the one place they are defined.
enum ExitCode : int {
    kExitAllCounted = 0,      ///< the file, or every file of the folder, was counted
    kExitSomeNotCounted = 1,  ///< some files of the folder were skipped or could not be read
    kExitFailure = 2,         ///< a usage error, nothing could be counted, or no report written
};

}  // namespace tallix::cli
