#include "cli/cli_app.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "cli/cli_options.h"
#include "cli/exit_codes.h"
#include "cli/locale_format.h"
#include "cli/process_setup.h"
#include "cli/terminal_progress.h"
#include "core/parallel_run.h"
#include "core/program_info.h"
#include "core/run_count.h"
#include "core/system_error.h"
#include "platform/atomic_file.h"
#include "platform/data_folder.h"
#include "platform/posix_file_system.h"
#include "results/captions.h"
#include "results/comparison.h"
#include "results/letter_norm.h"
#include "results/machine_output.h"
#include "results/quoting.h"
#include "results/report.h"
#include "results/rows.h"

namespace tallix::cli {

namespace {

constexpr const char* kProgram = "tallix-cli";

// One line on standard error; `subject` is shown as it is, so a name comes through QuoteName.
void Complain(const std::string& subject, const std::string& reason) {
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, subject.c_str(), reason.c_str());
}

// Writes all of `text` to standard output; false (with errno set) when it could not be written,
// also when standard output was closed when the program started.
bool WriteStdout(const std::string& text, bool closedAtStart) {
    if (closedAtStart) {
        errno = EBADF;
        return false;
    }
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) return false;
    return std::fflush(stdout) == 0;
}

void ChoosePath(StatsState& st, const std::string& path) {
    struct stat info {};
    const bool folder = ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    st.fileOpened = !folder;
    st.folderOpened = folder;
    (folder ? st.folderPath : st.filePath) = path;
}

// The report of the window's lists as they stand after a run: sorted by label.
ReportInput ReportOf(const StatsState& st, const NumberFormat& format) {
    const ResultLists lists = BuildRows(st, format);
    return {SortedRows(lists[ListId::RusTotals], kDefaultSortColumn),
            SortedRows(lists[ListId::EngTotals], kDefaultSortColumn),
            SortedRows(lists[ListId::SignTotals], kDefaultSortColumn), st.totalChars};
}

std::string TextOutput(const ReportInput& report, const Comparison* compare,
                       const NumberFormat& format) {
    std::string text;
    for (const std::string& line : ComparedReportLines(report, compare, format)) {
        text += line + "\n";
    }
    return text;
}

// The norm that --compare names: a shipped one by its language, or a file.
Result<LetterNorm> LoadNorm(FileSystem& fs, const std::string& name, std::string& path) {
    path = name;
    if (name == "ru" || name == "en") {
        Result<std::string> shipped = ShippedNormPath(name);
        if (!shipped) return shipped.status();
        path = *shipped;
    }
    return ReadNorm(fs, path);
}

}  // namespace

int RunCli(int argc, const char* const* argv) {
    const bool stdoutClosed = OpenMissingStandardStreams();
    // Static: a signal may still come while the process ends.
    static StopFlag stop;
    HandleStopSignals(stop);
    auto parsed = ParseCliOptions(argc > 0 ? argc - 1 : 0, argv + (argc > 0 ? 1 : 0));
    if (!parsed) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", kProgram,
                     parsed.error().c_str(), kProgram);
        return kExitFailure;
    }
    const CliOptions& options = *parsed;
    if (options.help || options.version) {
        const std::string text =
            options.help ? HelpText()
                         : std::string(kProgram) + " (Tallix) " + ProgramInfo::kVersion + "\n";
        if (WriteStdout(text, stdoutClosed)) return kExitAllCounted;
        Complain("standard output", SystemErrorText(errno));
        return kExitFailure;
    }

    const NumberFormat format = UserNumberFormat();
    StatsState st;
    st.Load();
    st.codePage = options.codePage;
    ChoosePath(st, options.path);

    PosixFileSystem fs;
    std::optional<LetterNorm> norm;
    if (options.compare) {
        std::string normPath;
        Result<LetterNorm> loaded = LoadNorm(fs, *options.compare, normPath);
        if (!loaded) {
            Complain(QuoteName(normPath), loaded.error());
            return kExitFailure;
        }
        norm = std::move(*loaded);
    }
    TerminalProgress progress(::isatty(STDERR_FILENO) == 1);
    progress.SetStop(&stop);
    const RunOutcome out = RunCountParallel(st, fs, options.jobs, &progress);
    progress.Finish();
    if (out.stopped) return kExitSignalBase + (StopSignal() != 0 ? StopSignal() : SIGINT);
    // Nothing is left to stop between blocks: a signal now ends the program at once.
    ExitOnStopSignal();
    if (!out.tookPlace()) {
        Complain(QuoteName(out.errorPath), out.error.error());
        return kExitFailure;
    }
    for (const FileRecord& f : out.files) {
        if (f.outcome != FileOutcome::Counted) Complain(QuoteName(f.path), f.reason);
    }

    const ReportInput report = ReportOf(st, format);
    std::optional<Comparison> comparison;
    if (norm) comparison = Compare(st, *options.compare, std::move(*norm));
    const Comparison* compare = comparison ? &*comparison : nullptr;
    std::string text;
    switch (options.format) {
        case OutputFormat::Text:
            text = TextOutput(report, compare, format);
            break;
        case OutputFormat::Csv:
            text = CsvOutput(MachineRows(st), compare);
            break;
        case OutputFormat::Json:
            text = JsonOutput(options.path, out, st, MachineRows(st), compare);
            break;
    }
    int status = kExitAllCounted;
    // The report first: whatever becomes of standard output, it is saved.
    if (options.reportPath) {
        std::string about;
        if (Status saved = ReplaceFileAtomically(*options.reportPath, BuildReport(report), &about);
            !saved) {
            Complain(QuoteName(about), saved.error());
            status = kExitFailure;
        }
    }
    if (!WriteStdout(text, stdoutClosed)) {
        Complain("standard output", SystemErrorText(errno));
        status = kExitFailure;
    }
    std::fprintf(stderr, "%s\n", RunCaption(out.seconds, st.totalChars, format).c_str());
    if (status == kExitFailure) return status;
    if (out.notCounted() == 0) return kExitAllCounted;
    return out.counted() == 0 ? kExitFailure : kExitSomeNotCounted;
}

}  // namespace tallix::cli
