/*
 * Adds the JSON outputs of runs, one by one, to a single set of statistics and a single file list.
 * Add first makes the checks that can refuse a run, keeping new sums in local copies, and changes
 * its members only once MergeLaterRun has accepted the counts. The indexes and hashes kept beside
 * the file list serve to find a path counted in an earlier input and to name that input.
 */
#include "results/run_merge.h"

#include <algorithm>
#include <functional>

#include "core/code_page.h"
#include "core/files_seen.h"
#include "core/records.h"
#include "results/ngram_output.h"
#include "results/quoting.h"

namespace tallix {

namespace {

// Takes the file by value so that its strings can be moved into the record. A status other than
// the three tested becomes Failed.
FileRecord RecordOf(RunJsonFile f) {
    FileRecord r;
    r.name = std::move(f.name);
    r.SetPath(std::move(f.path));
    r.outcome = f.status == "counted"   ? FileOutcome::Counted
                : f.status == "changed" ? FileOutcome::Changed
                : f.status == "skipped" ? FileOutcome::Skipped
                                        : FileOutcome::Failed;
    r.page = CodePageNamed(f.codePage).value_or(CodePage::Win);  // only counted files have one
    r.length = f.bytes;
    r.binary = f.binary;
    r.uncounted = f.evidence.uncounted;
    r.SetEvidence(f.evidence.detection);
    r.SetLetters(std::move(f.evidence.letters));
    // Compares the reason with the start of the text that SameFileText builds. This must stay
    // ahead of SetReason, which is handed the moved string.
    r.metBefore = r.outcome == FileOutcome::Skipped && f.reason.starts_with(SameFileText(""));
    r.SetReason(std::move(f.reason));
    return r;
}

// Standard input and descriptors are named alike in every run, whatever they held.
bool NamesAStream(std::string_view path) {
    return path == "-" || path == "/dev/stdin" || path.starts_with("/dev/fd/") ||
           path.starts_with("/proc/self/fd/");
}

}  // namespace

Status RunMerger::Add(RunJson run, std::string_view inputName) {
    if (Status s = CheckRunJson(run); !s) return Status::Error("does not add up: " + s.error());
    const std::hash<std::string_view> hash;
    for (const RunJsonFile& f : run.files) {
        if (!f.counted() || NamesAStream(f.path)) continue;
        const auto [from, to] = countedPaths_.equal_range(hash(f.path));
        for (auto it = from; it != to; ++it) {
            // Different paths can share a hash, so the path itself decides. The map holds indexes,
            // which stay valid while the file list grows.
            if (out_.files[it->second].path() != f.path) continue;
            // Finds the last input whose first file is not after this one. With first files 0, 3
            // and 3, file 2 belongs to input 0 and file 3 to input 2, since input 1 listed no
            // files.
            const auto input =
                std::upper_bound(firstFiles_.begin(), firstFiles_.end(), it->second) -
                firstFiles_.begin() - 1;
            return Status::Error(QuoteName(f.path) + " is counted in " +
                                 QuoteName(inputs_[static_cast<std::size_t>(input)]) +
                                 " too (each file may be counted in one input only)");
        }
    }
    // As counts, so that the merged output reads back.
    LeftOut leftOut = leftOut_;
    // The pairs point into the local copy, so the sums land there and leftOut_ stays unchanged if
    // a later check refuses the run.
    for (auto [sum, more] : {std::pair{&leftOut.subfolders, run.subfoldersLeftOut},
                             std::pair{&leftOut.folderLinks, run.folderLinks}}) {
        Count total = 0;
        if (__builtin_add_overflow(static_cast<Count>(*sum), static_cast<Count>(more), &total)) {
            return Status::Error(
                "with the inputs before it, more folders are left out than a count holds");
        }
        *sum = static_cast<std::size_t>(total);
    }
    // The first run decides which n-grams the merge adds up; the others must have counted the
    // same, and the sums must fit.
    std::vector<NgramCount> ngrams = st_.ngrams.counts;
    if (runs_ == 0) {
        ngrams = run.ngrams.counts;
    } else if (run.ngrams.mode != st_.ngrams.mode) {
        return Status::Error("counted " + NgramModeText(run.ngrams.mode) + ", not " +
                             NgramModeText(st_.ngrams.mode) + " as " + QuoteName(inputs_.front()) +
                             ": runs of different n-grams cannot be merged");
    } else {
        // Equal modes are established by now, and the loop relies on them having count lists of
        // equal length.
        for (std::size_t k = 0; k < ngrams.size(); ++k) {
            if (__builtin_add_overflow(ngrams[k], run.ngrams.counts[k], &ngrams[k])) {
                return Status::Error(
                    "with the inputs before it, an n-gram counts more than a count holds");
            }
        }
    }
    // A refusal leaves the statistics as they were.
    if (Status s =
            MergeLaterRun(st_, run.totals, run.recordShare, run.recordFile, run.highestShare);
        !s) {
        return Status::Error("with the inputs before it, " + s.error());
    }
    st_.totalChars = SumOfTotals(st_);
    st_.ngrams.mode = run.ngrams.mode;
    st_.ngrams.counts = std::move(ngrams);

    if (run.allCharacters) out_.characters.Add(*run.allCharacters);
    inputs_.emplace_back(inputName);
    // Has to come before the files are appended, while the size of the list is still the index of
    // this run's first file.
    firstFiles_.push_back(out_.files.size());
    for (RunJsonFile& f : run.files) {
        if (f.counted() && !NamesAStream(f.path)) {
            // Reads the path before RecordOf moves it away, and stores the index that the
            // push_back below is about to fill.
            countedPaths_.emplace(hash(f.path), out_.files.size());
        }
        out_.files.push_back(RecordOf(std::move(f)));
    }
    paths_.insert(paths_.end(), run.paths.begin(), run.paths.end());
    leftOut_ = leftOut;
    onlyFileRuns_ = onlyFileRuns_ && !run.folderRun;
    ++runs_;
    // One run over a single file's output is that single-file run again.
    out_.kind = runs_ == 1 && onlyFileRuns_ ? RunKind::SingleFile : RunKind::Folder;
    return Status::Ok();
}

}  // namespace tallix
