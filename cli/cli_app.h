#pragma once

namespace tallix::cli {

/// The whole of tallix-cli: parses the arguments, runs, prints, and returns the exit status
/// (cli/exit_codes.h).
int RunCli(int argc, const char* const* argv);

}  // namespace tallix::cli
