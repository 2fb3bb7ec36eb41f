#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tallix::test {

/// What a finished process left: its exit status (or 128 + signal) and both output streams.
struct ProcessResult {
    int status = -1;
    std::string out;
    std::string err;
};

struct ProcessOptions {
    std::vector<std::string> env;  ///< "NAME=value" entries added to (or replacing) the environment
    bool unprivileged = false;     ///< run as user and group 65534 when started by root
    std::string stdoutPath;        ///< when set, standard output goes to this file instead
    std::string cwd;               ///< when set, the working folder of the process
    /// When set, standard input is a pipe that carries these bytes and then ends.
    std::optional<std::string> stdinBytes;
    std::string stdinPath;  ///< when set (and stdinBytes is not), standard input reads this file
};

/// Runs the built tallix-cli with `args` and waits for it. Standard input is /dev/null unless
/// the options say otherwise.
ProcessResult RunCli(const std::vector<std::string>& args, const ProcessOptions& options = {});

/// Runs any program found on PATH; status 127 when it could not be started.
ProcessResult RunProgram(const std::vector<std::string>& argv, const ProcessOptions& options = {});

}  // namespace tallix::test
