/*
 * Passes each input in turn through reading, parsing and checking into one RunMerger, then hands
 * the merged results to DeliverResults. The first input that fails ends the merge with
 * kExitFailure, and as delivery comes after the loop, no partial result is put out. All the state
 * lives in the one call.
 */
#include "cli/merge_runs.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_language.h"
#include "cli/exit_codes.h"
#include "cli/run_output.h"
#include "core/files_seen.h"
#include "platform/input_text.h"
#include "platform/posix_file_system.h"
#include "results/quoting.h"
#include "results/run_json.h"
#include "results/run_merge.h"

namespace tallix::cli {

namespace {

// The same limit as for a norm: the JSON is read whole, and its reading takes some times more.
constexpr std::size_t kMaxInputBytes = kMaxNormBytes;

}  // namespace

int MergeRuns(const CliOptions& options, const NumberFormat& format, bool stdoutClosed) {
    const auto start = std::chrono::steady_clock::now();
    PosixFileSystem posix;
    std::optional<LetterNorm> norm;
    // The norm is loaded before the inputs, so that a bad --compare ends the merge before any of
    // them is read.
    if (!LoadComparedNorm(options, posix, norm)) return kExitFailure;
    RunMerger merger;
    std::vector<std::pair<FileIdentity, std::string>> read;  // the regular files read so far
    for (const std::string& input : options.paths) {
        auto text = ReadInputText(input, kMaxInputBytes);
        if (!text) {
            Complain(QuoteName(input), text.error() == kInputTooLarge
                                           ? "too large for the JSON output of a run (over " +
                                                 std::to_string(kMaxInputBytes >> 20) + " MiB)"
                                           : text.error());
            return kExitFailure;
        }
        // Files are compared by identity and not by name, so "a.json" and "./a.json" count as the
        // same input. An input without an identity is not checked for repeats.
        if (text->identity) {
            for (const auto& [id, name] : read) {
                if (id == *text->identity) {
                    // Its files would be counted twice.
                    Complain(QuoteName(input),
                             SameFileText(QuoteName(name)) + ", given twice as an input");
                    return kExitFailure;
                }
            }
            read.emplace_back(*text->identity, input);
        }
        auto run = ReadRunJson(text->text);
        if (!run) {
            Complain(QuoteName(input),
                     Fill(Msg("not the JSON output of tallix-cli (%1)"), {run.error()}));
            return kExitFailure;
        }
        text->text.clear();
        // What the listings asked for must be in every input.
        if (options.allCharacters && !run->allCharacters) {
            Complain(QuoteName(input),
                     "has no \"all_characters\" (count its files with --all-characters)");
            return kExitFailure;
        }
        if (options.distances) {
            for (const RunJsonFile& f : run->files) {
                // Files that were not counted are passed over, as they have no letters to measure
                // a distance from.
                if (f.counted() && f.evidence.letters.empty()) {
                    Complain(QuoteName(input),
                             "has no \"letters\" of its files (count them with --distances)");
                    return kExitFailure;
                }
            }
        }
        // The run is moved into the merger, so every check that looks at it must come before this.
        if (Status taken = merger.Add(std::move(*run), input); !taken) {
            Complain(QuoteName(input), taken.error());
            return kExitFailure;
        }
    }
    // The time shown is that of the merge itself, not the sum of the inputs' times; it must be set
    // before DeliverResults prints it.
    merger.outcome().seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The exit status follows the merged files: inputs that all read well still give
    // kExitSomeNotCounted when some file in them was missed and others were counted.
    return DeliverResults(options, merger.paths(), merger.stats(), merger.outcome(),
                          merger.leftOut(), std::move(norm), format, stdoutClosed);
}

}  // namespace tallix::cli
