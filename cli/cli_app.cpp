/*
 * Takes the program from raw arguments to an exit status. RunCli prepares the streams, the message
 * language and the signal handling, parses, and then answers help and version itself or hands over
 * to MergeRuns or CountPaths. CountPaths puts the settings into one StatsState, has the planned
 * entries counted into it, and passes it to DeliverResults. The StopFlag made in RunCli ties the
 * stop signals to the run through the progress object.
 */
#include "cli/cli_app.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>

#include "cli/cli_language.h"
#include "cli/cli_options.h"
#include "cli/exit_codes.h"
#include "cli/locale_format.h"
#include "cli/merge_runs.h"
#include "cli/process_setup.h"
#include "cli/run_output.h"
#include "cli/run_plan.h"
#include "cli/terminal_progress.h"
#include "core/parallel_run.h"
#include "core/program_info.h"
#include "core/system_error.h"
#include "platform/decompressing_file_system.h"
#include "platform/default_jobs.h"
#include "platform/posix_file_system.h"
#include "results/quoting.h"

namespace tallix::cli {

namespace {

int CountPaths(const CliOptions& options, const NumberFormat& format, StopFlag& stop,
               bool stdoutClosed) {
    StatsState st;
    st.Load();
    st.codePage = options.codePage;
    st.ngrams.Reset(options.ngrams);
    // Set after codePage is assigned as a whole above, which would overwrite it.
    st.codePage.listCharacters = options.allCharacters;
    st.keepFileLetters = options.distances;

    PosixFileSystem posix;
    std::optional<LetterNorm> norm;
    // Loaded before anything is counted, so that a norm that cannot be used ends the program
    // before a long run.
    if (!LoadComparedNorm(options, posix, norm)) return kExitFailure;
    DecompressingFileSystem unpacked(posix);
    FileSystem& fs = options.decompress ? static_cast<FileSystem&>(unpacked) : posix;
    RunPlan plan = PlanRun(posix, options.paths, options.recursive, options.globs.get());
    if (!plan.error) {
        Complain(QuoteName(options.paths[0]), plan.error.error());
        return kExitFailure;
    }
    TerminalProgress progress(::isatty(STDERR_FILENO) == 1);
    progress.SetStop(&stop);
    // The parser has already put DefaultJobs() into options.jobs, so jobsGiven is what tells a
    // number asked for; 0 stands for none.
    const RunThreads threads = ThreadsOfRun(options.jobsGiven ? options.jobs : 0);
    const RunOutcome out = RunListedParallel(st, std::move(plan.entries), plan.singleFile, fs,
                                             threads.jobs, &progress, threads.limits);
    progress.Finish();
    // SIGINT (2) gives the 130 of the help text; it also stands in when no signal was recorded.
    if (out.stopped) return kExitSignalBase + (StopSignal() != 0 ? StopSignal() : SIGINT);
    // Nothing is left to stop between blocks: a signal now ends the program at once.
    ExitOnStopSignal();
    if (!out.tookPlace()) {
        Complain(QuoteName(out.errorPath), out.error.error());
        return kExitFailure;
    }
    return DeliverResults(options, options.paths, st, out,
                          {plan.subfoldersLeftOut, plan.folderLinks}, std::move(norm), format,
                          stdoutClosed);
}

}  // namespace

int RunCli(int argc, const char* const* argv) {
    // Comes before any file is opened: POSIX hands out the lowest free descriptor, so with
    // standard output closed a file could get number 1.
    const bool stdoutClosed = OpenMissingStandardStreams();
    ChooseMessageLanguage();
    // Static: a signal may still come while the process ends.
    static StopFlag stop;
    HandleStopSignals(stop);
    // Leaves out the program's name; an empty argv (argc 0) is passed on as no arguments.
    auto parsed = ParseCliOptions(argc > 0 ? argc - 1 : 0, argv + (argc > 0 ? 1 : 0));
    if (!parsed) {
        std::fprintf(stderr, "%s: %s\n%s\n", kProgram, parsed.error().c_str(),
                     Fill(Msg("Try '%1 --help' for more information."), {kProgram}).c_str());
        return kExitFailure;
    }
    const CliOptions& options = *parsed;
    if (options.help || options.version) {
        const std::string text =
            options.help ? HelpText()
                         : std::string(kProgram) + " (Tallix) " + ProgramInfo::kVersion + "\n";
        if (WriteStdout(text, stdoutClosed)) return kExitAllCounted;
        Complain(Msg("standard output"), SystemErrorText(errno));
        return kExitFailure;
    }
    const NumberFormat format = UserNumberFormat();
    if (options.merge) {
        // MergeRuns is not given the StopFlag, so a signal has to end the program directly.
        ExitOnStopSignal();
        return MergeRuns(options, format, stdoutClosed);
    }
    return CountPaths(options, format, stop, stdoutClosed);
}

}  // namespace tallix::cli
