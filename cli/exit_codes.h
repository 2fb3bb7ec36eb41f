#pragma once

namespace tallix::cli {

/// The exit statuses of tallix-cli: the one place they are defined.
enum ExitCode : int {
    kExitAllCounted = 0,      ///< the file, or every file of the folder, was counted
    kExitSomeNotCounted = 1,  ///< some files were skipped or could not be read, or changed
                              ///< while they were read
    /// a usage error, nothing could be counted, no report written, standard output could not
    /// be written, or out of memory
    kExitFailure = 2,
    /// a run stopped by a signal ends with this plus the signal: 130 (SIGINT), 143 (SIGTERM)
    kExitSignalBase = 128,
};

}  // namespace tallix::cli
