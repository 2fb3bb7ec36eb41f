#pragma once

#include "cli/cli_options.h"
#include "results/number_text.h"

namespace tallix::cli {

/// `tallix-cli merge JSON...`: reads the JSON outputs of runs, in the order given, and delivers
/// what one run over all their files in that order would (DeliverResults): the same counts,
/// shares, records, files and report. A file that cannot be read, or that is not such an
/// output, ends the merge with its name and the reason. Gives the exit status.
int MergeRuns(const CliOptions& options, const NumberFormat& format, bool stdoutClosed);

}  // namespace tallix::cli
