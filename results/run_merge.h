#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/result.h"
#include "core/run_count.h"
#include "core/stats_state.h"
#include "results/machine_output.h"
#include "results/run_json.h"

namespace tallix {

/// The results of runs read back from their JSON outputs, taken one after the other, as one run
/// over all their files in that order would give them.
class RunMerger {
  public:
    /// Takes the next run, read from the input `inputName` (for messages). Refused, with nothing
    /// taken, when its numbers do not add up (CheckRunJson), when a file whose counts it holds
    /// has its counts in an earlier input too (the same path: overlapping shards; names of
    /// standard input pass, being another stream each time), or when the counts of all the
    /// runs so far (or the folders they left out) would not fit together. The error says
    /// which, with the names quoted.
    Status Add(RunJson run, std::string_view inputName);

    /// The merged statistics; totalChars is set.
    const StatsState& stats() const { return st_; }
    /// The files of every run, in order; the kind is Folder unless a single run over one file
    /// was taken, which stays a run over one file.
    const RunOutcome& outcome() const { return out_; }
    RunOutcome& outcome() { return out_; }
    const std::vector<std::string>& paths() const { return paths_; }
    LeftOut leftOut() const { return leftOut_; }

  private:
    StatsState st_;
    RunOutcome out_;
    std::vector<std::string> paths_;
    LeftOut leftOut_;
    std::size_t runs_ = 0;
    bool onlyFileRuns_ = true;
    std::vector<std::string> inputs_;
    std::vector<std::size_t> firstFiles_;  ///< per input, the index of its first file in out_
    /// The files whose counts were taken (indexes in out_.files), by the hash of their paths.
    std::unordered_multimap<std::size_t, std::size_t> countedPaths_;
};

}  // namespace tallix
