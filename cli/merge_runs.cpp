#include "cli/merge_runs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "cli/exit_codes.h"
#include "cli/run_output.h"
#include "core/files_seen.h"
#include "core/records.h"
#include "core/run_count.h"
#include "core/system_error.h"
#include "platform/posix_file_system.h"
#include "platform/read_to_end.h"
#include "results/quoting.h"
#include "results/run_json.h"

namespace tallix::cli {

namespace {

// The whole of a file, a pipe ("<(...)") or, for "-", standard input.
Result<std::string> ReadWhole(const std::string& path) {
    const int fd = path == "-" ? ::dup(STDIN_FILENO) : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Result<std::string>::Error(SystemErrorText(errno));
    std::string text;
    const int err = ReadToEnd(fd, text);
    ::close(fd);
    if (err != 0) return Result<std::string>::Error(SystemErrorText(err));
    return text;
}

FileRecord RecordOf(RunJsonFile f) {
    FileRecord r;
    r.name = std::move(f.name);
    r.path = std::move(f.path);
    r.outcome = f.status == "counted"   ? FileOutcome::Counted
                : f.status == "changed" ? FileOutcome::Changed
                : f.status == "skipped" ? FileOutcome::Skipped
                                        : FileOutcome::Failed;
    r.page = CodePageNamed(f.codePage).value_or(CodePage::Win);
    r.length = f.bytes;
    r.binary = f.binary;
    r.metBefore = r.outcome == FileOutcome::Skipped && f.reason.rfind(SameFileText(""), 0) == 0;
    r.reason = std::move(f.reason);
    return r;
}

}  // namespace

int MergeRuns(const CliOptions& options, const NumberFormat& format, bool stdoutClosed) {
    const auto start = std::chrono::steady_clock::now();
    PosixFileSystem posix;
    std::optional<LetterNorm> norm;
    if (!LoadComparedNorm(options, posix, norm)) return kExitFailure;
    StatsState st;
    RunOutcome out;
    out.kind = RunKind::Folder;
    std::vector<std::string> paths;
    LeftOut leftOut;
    bool onlyFileRuns = true;
    for (const std::string& input : options.paths) {
        auto text = ReadWhole(input);
        if (!text) {
            Complain(QuoteName(input), text.error());
            return kExitFailure;
        }
        auto run = ReadRunJson(*text);
        if (!run) {
            Complain(QuoteName(input), "not the JSON output of tallix-cli (" + run.error() + ")");
            return kExitFailure;
        }
        MergeLaterRun(st, run->totals, run->recordShare, run->recordFile, run->highestShare);
        paths.insert(paths.end(), run->paths.begin(), run->paths.end());
        for (RunJsonFile& f : run->files) out.files.push_back(RecordOf(std::move(f)));
        leftOut.subfolders += run->subfoldersLeftOut;
        leftOut.folderLinks += run->folderLinks;
        onlyFileRuns = onlyFileRuns && !run->folderRun;
    }
    // One run over a single file's output is that single-file run again.
    if (options.paths.size() == 1 && onlyFileRuns) out.kind = RunKind::SingleFile;
    st.totalChars = SumOfTotals(st);
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return DeliverResults(options, paths, st, out, leftOut, std::move(norm), format, stdoutClosed);
}

}  // namespace tallix::cli
