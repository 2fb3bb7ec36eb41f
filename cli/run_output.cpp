#include "cli/run_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "cli/cli_language.h"
#include "cli/exit_codes.h"
#include "core/files_seen.h"
#include "core/system_error.h"
#include "platform/atomic_file.h"
#include "platform/data_folder.h"
#include "results/character_list.h"
#include "results/comparison.h"
#include "results/evidence_json.h"
#include "results/file_distance.h"
#include "results/ngram_output.h"
#include "results/quoting.h"
#include "results/report.h"
#include "results/rows.h"
#include "results/sort_order.h"

namespace tallix::cli {

void Say(const std::string& line) { std::fprintf(stderr, "%s: %s\n", kProgram, line.c_str()); }

void Complain(const std::string& subject, const std::string& reason) {
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, subject.c_str(), ReasonText(reason).c_str());
}

bool WriteStdout(const std::string& text, bool closedAtStart) {
    if (closedAtStart) {
        errno = EBADF;
        return false;
    }
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) return false;
    return std::fflush(stdout) == 0;
}

namespace {

// Whether `path` leads to what standard output writes to.
bool NamesStandardOutput(const std::string& path) {
    struct stat named {
    }, out{};
    return ::stat(path.c_str(), &named) == 0 && ::fstat(STDOUT_FILENO, &out) == 0 &&
           named.st_dev == out.st_dev && named.st_ino == out.st_ino;
}

// The report of the window's lists as they stand after a run: sorted by label.
ReportInput ReportOf(const StatsState& st, const NumberFormat& format) {
    ResultLists lists = BuildRows(st, format);
    for (ListId id : {ListId::RusTotals, ListId::EngTotals, ListId::SignTotals}) {
        SortRows(id, lists[id], kDefaultSortColumn);
    }
    return {std::move(lists[ListId::RusTotals]), std::move(lists[ListId::EngTotals]),
            std::move(lists[ListId::SignTotals]), st.totalChars};
}

// The n-grams' part of a comparison, when there is one.
const NgramComparison* NgramsOf(const Comparison* compare) {
    return compare != nullptr && compare->ngrams ? &*compare->ngrams : nullptr;
}

std::string TextOutput(const ReportInput& report, const Comparison* compare,
                       const NgramTally& ngrams, const NumberFormat& format) {
    std::string text;
    for (const std::string& line : ComparedReportLines(
             report, compare, format, NgramTextLines(ngrams, format, NgramsOf(compare)))) {
        text += line + "\n";
    }
    return text;
}

// The lines that tell what a run left out or met, after the files' own lines.
void Summarize(const RunOutcome& out, LeftOut leftOut, bool decompress, bool allCharacters) {
    // The English lines count in words ("1 subfolder", "2 subfolders"), the Russian ones in
    // figures, which need no plural forms.
    const bool russian = MessagesInRussian();
    const auto counted = [russian](std::size_t n, const char* one, const char* many) {
        return russian ? std::to_string(n) : std::to_string(n) + " " + (n == 1 ? one : many);
    };
    if (leftOut.subfolders > 0) {
        Say(Fill(russian ? "подпапок пропущено: %1 (их файлы считает -r)"
                         : "%1 left out (-r counts their files)",
                 {counted(leftOut.subfolders, "subfolder", "subfolders")}));
    }
    if (leftOut.folderLinks > 0) {
        Say(Fill(russian ? "ссылок на папки не пройдено: %1" : "%1 not followed",
                 {counted(leftOut.folderLinks, "link to a folder", "links to folders")}));
    }
    std::size_t binary = 0;
    for (const FileRecord& f : out.files) binary += f.counted() && f.binary;
    if (binary > 0) {
        Say(Fill(russian ? "внимание: файлов, похожих на двоичные (байт NUL среди первых 10000 "
                           "байт): %1%2"
                         : "warning: %1 binary (a NUL byte among their first 10000 bytes)%2",
                 {counted(binary, "file looks", "files look"),
                  decompress ? "" : Msg("; -z reads compressed files as their content")}));
    }
    if (const Count uncounted = UncountedChars(out); uncounted > 0) {
        Say(Fill(russian ? "символов вне классов, не посчитанных: %1%2"
                         : "%1 in none of the classes, not counted%2",
                 {counted(static_cast<std::size_t>(uncounted), "character", "characters"),
                  allCharacters ? "" : Msg("; --all-characters lists them")}));
    }
    if (const std::size_t ambiguous = AmbiguousFiles(out); ambiguous > 0) {
        Say(Fill(russian ? "файлов, чья кодировка определена неуверенно: %1 (\"detection\" в "
                           "--format json)"
                         : "%1 read in a code page that detection found ambiguous "
                           "(\"detection\" in --format json)",
                 {counted(ambiguous, "file", "files")}));
    }
}

// A file's reason as standard error shows it. The first name of a file met again is quoted as
// any name; a merge takes reasons from its inputs, so nothing else in one may reach the
// terminal raw either.
std::string ShownReason(const FileRecord& f) {
    const std::string same = SameFileText("");
    if (f.metBefore && f.reason().starts_with(same)) {
        return same + QuoteName(std::string_view(f.reason()).substr(same.size()));
    }
    return QuoteText(f.reason());
}

}  // namespace

namespace {

// A shipped norm by its language, or a file; `path` receives the file read, for a message.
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

bool LoadComparedNorm(const CliOptions& options, FileSystem& fs, std::optional<LetterNorm>& norm) {
    if (!options.compare) return true;
    std::string path;
    Result<LetterNorm> loaded = LoadNorm(fs, *options.compare, path);
    if (!loaded) {
        Complain(QuoteName(path), loaded.error());
        return false;
    }
    norm = std::move(*loaded);
    return true;
}

int DeliverResults(const CliOptions& options, const std::vector<std::string>& paths,
                   const StatsState& st, const RunOutcome& out, LeftOut leftOut,
                   std::optional<LetterNorm> norm, const NumberFormat& format, bool stdoutClosed) {
    for (const FileRecord& f : out.files) {
        if (f.outcome != FileOutcome::Counted) Complain(QuoteName(f.path()), ShownReason(f));
    }
    Summarize(out, leftOut, options.decompress, options.allCharacters);

    const ReportInput report = ReportOf(st, format);
    std::optional<Comparison> comparison;
    if (norm && options.compare) comparison = Compare(st, *options.compare, std::move(*norm));
    const Comparison* compare = comparison ? &*comparison : nullptr;
    if (const NgramComparison* ngrams = NgramsOf(compare); ngrams && !ngrams->comparable) {
        const std::string carried =
            ngrams->normMode.on()
                ? NgramModeText(ngrams->normMode) + ", not " + NgramModeText(st.ngrams.mode)
                : std::string("no n-grams");
        std::fprintf(stderr, "%s: warning: the norm %s carries %s: the n-grams are not compared\n",
                     kProgram, QuoteName(*options.compare).c_str(), carried.c_str());
    }
    std::string text;
    const CharacterCounts characters =
        options.allCharacters ? out.characters.List() : CharacterCounts{};
    std::vector<FileDistance> distances;
    if (options.distances) {
        distances = FileDistances(out, st, compare ? &compare->norm : nullptr);
    }
    switch (options.format) {
        case OutputFormat::Text:
            text = options.allCharacters ? CharacterListText(characters, format)
                   : options.distances   ? DistanceListText(out, distances, format)
                                         : TextOutput(report, compare, st.ngrams, format);
            break;
        case OutputFormat::Csv:
            text = options.allCharacters ? CharacterListCsv(characters)
                   : options.distances   ? DistanceListCsv(out, distances)
                   : st.ngrams.mode.on() ? NgramCsvOutput(st.ngrams, NgramsOf(compare))
                                         : CsvOutput(MachineRows(st), compare);
            break;
        case OutputFormat::Json:
            break;  // written as it goes, below
    }
    int status = kExitAllCounted;
    if (options.reportPath && !stdoutClosed && NamesStandardOutput(*options.reportPath)) {
        // The report to the file standard output writes to (/dev/stdout sent to a file) goes
        // first down that output: a file swapped in would lose what follows, one written
        // beside would mix the two.
        text = BuildReport(report) + text;
    } else if (options.reportPath) {
        // The report first: whatever becomes of standard output, it is saved.
        std::string about;
        if (Status saved = ReplaceFileAtomically(*options.reportPath, BuildReport(report), &about);
            !saved) {
            // The report is named; so is the folder or link at fault when it is another.
            std::string reason = saved.error();
            if (!about.empty() && about != *options.reportPath) {
                reason = QuoteName(about) + ": " + reason;
            }
            Complain(Fill(Msg("cannot write the report %1"), {QuoteName(*options.reportPath)}),
                     reason);
            status = kExitFailure;
        }
    }
    // Text and CSV whole; JSON as it goes, after a report sent down standard output.
    bool written = WriteStdout(text, stdoutClosed);
    if (written && options.format == OutputFormat::Json) {
        // The distances go into the files' objects, the listing after the characters.
        RunOutcome withDistances;
        if (options.distances) {
            withDistances = out;
            for (const FileDistance& d : distances) {
                withDistances.files[d.file].SetDistance(d.distance);
            }
        }
        written =
            WriteJsonOutput(
                [](std::string_view piece) {
                    return std::fwrite(piece.data(), 1, piece.size(), stdout) == piece.size();
                },
                paths, options.distances ? withDistances : out, st, MachineRows(st), leftOut,
                compare,
                options.allCharacters ? CharacterListJsonMember(characters) : std::string()) &&
            std::fflush(stdout) == 0;
    }
    if (!written) {
        Complain(Msg("standard output"), SystemErrorText(errno));
        status = kExitFailure;
    }
    std::fprintf(stderr, "%s\n",
                 Fill(Msg("Time-> %1s.   Characters-> %2"),
                      {ElapsedText(out.seconds, format), TotalCharsText(st.totalChars)})
                     .c_str());

    if (status == kExitFailure) return status;
    if (out.missed() == 0 && out.changed() == 0) return kExitAllCounted;
    return out.counted() == 0 ? kExitFailure : kExitSomeNotCounted;
}

}  // namespace tallix::cli
