#include "cli/cli_app.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

#include "cli/cli_options.h"
#include "cli/exit_codes.h"
#include "cli/locale_format.h"
#include "cli/machine_output.h"
#include "cli/terminal_progress.h"
#include "core/parallel_run.h"
#include "core/program_info.h"
#include "core/result_lists.h"
#include "core/run_driver.h"
#include "platform/posix_file_system.h"
#include "report/report_writer.h"
#include "results/quoting.h"

namespace tallix::cli {

namespace {

constexpr const char* kProgram = "tallix-cli";

// One line on standard error; `subject` is shown as it is, so a name comes through QuoteName.
void Complain(const std::string& subject, const std::string& reason) {
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, subject.c_str(), reason.c_str());
}

// Writes all of `text` to standard output; false (with errno set) when it could not be written.
bool WriteStdout(const std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) return false;
    return std::fflush(stdout) == 0;
}

void ChoosePath(StatsState& st, const std::string& path) {
    struct stat info {};
    const bool folder = ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    st.FileOpened = !folder;
    st.FolderOpened = folder;
    (folder ? st.FolderPath : st.FilePath) = path;
}

ReportInput ReportOf(const RunOutcome& out, Count totalChars) {
    ResultRows lv = out.lists[ListId::LV], lv1 = out.lists[ListId::LV1],
               lv2 = out.lists[ListId::LV2];
    SortRows(lv, 0);
    SortRows(lv1, 0);
    SortRows(lv2, 0);
    return ReportInputFromRows(lv, lv1, lv2, totalChars);
}

std::string TextOutput(const ReportInput& report) {
    std::string text;
    for (const std::string& line : ReportLines(report)) text += line + "\n";
    return text;
}

}  // namespace

int RunCli(int argc, const char* const* argv) {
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
        return WriteStdout(text) ? kExitAllCounted : kExitFailure;
    }

    const NumberFormat format = UserNumberFormat();
    StatsState st;
    st.Load();
    st.codePage = options.codePage;
    ChoosePath(st, options.path);

    PosixFileSystem fs;
    TerminalProgress progress(::isatty(STDERR_FILENO) == 1);
    const RunOutcome out = ParallelRunDriver(st, fs, format, options.jobs, &progress);
    progress.Finish();
    if (!out.tookPlace()) {
        Complain(QuoteName(out.fatalPath), out.fatal.error());
        return kExitFailure;
    }
    for (const FileRecord& f : out.files) {
        if (f.outcome != FileOutcome::Counted) Complain(QuoteName(f.path), f.reason);
    }

    const ReportInput report = ReportOf(out, st.TotalChars);
    std::string text;
    switch (options.format) {
        case OutputFormat::Text:
            text = TextOutput(report);
            break;
        case OutputFormat::Csv:
            text = CsvOutput(CharacterRows(st));
            break;
        case OutputFormat::Json:
            text = JsonOutput(options.path, out, st, CharacterRows(st));
            break;
    }
    int status = kExitAllCounted;
    if (!WriteStdout(text)) {
        Complain("standard output", std::generic_category().message(errno));
        status = kExitFailure;
    }
    if (options.reportPath) {
        std::string about;
        if (Status saved = SaveReport(*options.reportPath, report, &about); !saved) {
            Complain(QuoteName(about), saved.error());
            status = kExitFailure;
        }
    }
    std::fprintf(stderr, "%s\n", out.caption.c_str());

    if (status == kExitFailure) return status;
    if (out.notCounted() == 0) return kExitAllCounted;
    return out.counted() == 0 ? kExitFailure : kExitSomeNotCounted;
}

}  // namespace tallix::cli
