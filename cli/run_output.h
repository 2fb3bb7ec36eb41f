#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "core/file_system.h"
#include "core/run_count.h"
#include "core/stats_state.h"
#include "results/letter_norm.h"
#include "results/machine_output.h"
#include "results/number_text.h"

namespace tallix::cli {

inline constexpr const char* kProgram = "tallix-cli";

/// One line on standard error: "tallix-cli: SUBJECT: REASON". `subject` is shown as it is, so a
/// name comes through QuoteName; a reason of the program's own comes in the messages' language
/// (ReasonText).
void Complain(const std::string& subject, const std::string& reason);

/// One line on standard error: "tallix-cli: LINE".
void Say(const std::string& line);

/// Writes all of `text` to standard output; false (with errno set) when it could not be written,
/// also when standard output was closed when the program started.
bool WriteStdout(const std::string& text, bool closedAtStart);

/// The norm that --compare names, into `norm`: a shipped one by its language ("ru", "en"), or a
/// file; `norm` stays empty without --compare. False, after a complaint naming the file, when the
/// norm cannot be read.
bool LoadComparedNorm(const CliOptions& options, FileSystem& fs, std::optional<LetterNorm>& norm);

/// Everything after the counting, the same for a run and for a merge: a line per file not
/// counted, the summary of what was left out or looks binary, the report, the chosen output
/// (`paths` are the run's, for JSON; `norm` the one --compare named), the caption; gives the
/// exit status.
int DeliverResults(const CliOptions& options, const std::vector<std::string>& paths,
                   const StatsState& st, const RunOutcome& out, LeftOut leftOut,
                   std::optional<LetterNorm> norm, const NumberFormat& format, bool stdoutClosed);

}  // namespace tallix::cli
