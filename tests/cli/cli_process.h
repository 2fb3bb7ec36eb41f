#pragma once

#include <sys/resource.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tallix::test {

/// What a finished process left: its exit status (or 128 + signal; -1 when it was killed for
/// running past its timeout) and both output streams.
struct ProcessResult {
    int status = -1;
    std::string out;
    std::string err;
};

/// Where standard output goes.
enum class Output {
    Pipe,        ///< into ProcessResult::out (or to stdoutPath when that is set)
    ReaderGone,  ///< a pipe whose reading end is already closed
    Closed,      ///< no descriptor 1 at all
};

struct ProcessOptions {
    std::vector<std::string> env;  ///< "NAME=value" entries added to (or replacing) the environment
    bool unprivileged = false;     ///< run as user and group 65534 when started by root
    std::string stdoutPath;        ///< when set, standard output goes to this file instead
    std::string cwd;               ///< when set, the working folder of the process
    /// When set, standard input is a pipe that carries these bytes and then ends.
    std::optional<std::string> stdinBytes;
    std::string stdinPath;     ///< when set (and stdinBytes is not), standard input reads this file
    bool silentInput = false;  ///< standard input a pipe that stays open and never brings a byte
    Output out = Output::Pipe;
    bool terminal = false;    ///< standard error on a pseudo-terminal, so a progress bar shows
    rlim_t addressSpace = 0;  ///< RLIMIT_AS of the process when not 0
    rlim_t stack = 0;         ///< RLIMIT_STACK (and so the threads' stacks) when not 0
    int signal = 0;           ///< sent once the process has run for `after`
    std::chrono::milliseconds after{0};
    /// When not 0, the process is killed (SIGKILL, status -1) once it has run this long.
    std::chrono::seconds timeout{0};
};

/// Runs the built tallix-cli with `args` and waits for it. Standard input is /dev/null unless
/// the options say otherwise; its messages are in English (LANGUAGE=en) unless `options.env`
/// sets LANGUAGE.
ProcessResult RunCli(const std::vector<std::string>& args, const ProcessOptions& options = {});

/// Runs any program found on PATH; status 127 when it could not be started.
ProcessResult RunProgram(const std::vector<std::string>& argv, const ProcessOptions& options = {});

}  // namespace tallix::test
