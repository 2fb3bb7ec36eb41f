#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "core/file_system.h"
#include "core/files_seen.h"
#include "core/records.h"
#include "core/run_count.h"
#include "core/stats_state.h"
#include "core/wakeups.h"

namespace tallix {

/// The records of a batch of files counted as if they were a run of their own: per slot the
/// record share, the highest share and the index of the file that holds the record.
struct BatchRecords {
    PerSlot<float> shares{};
    PerSlot<float> highest{};
    PerSlot<std::size_t> files{};

    /// The next counted file of the batch, the entry at `index`: raises what its shares beat.
    void Raise(const SlotCounts& counts, std::size_t index);
};

/// Where a batch may start its records instead of from nothing, given the records merged so far,
/// `merged`: the record shares, and highest shares no higher than them. Each batch is merged
/// after all those merged so far, and records never go down, so a batch that starts there
/// raises a record exactly where it would from nothing and the merge passes exactly the same
/// records; most files then beat no record, and cost no division.
BatchRecords StartOfLaterBatch(const StatsState& merged);

/// A counted file of a batch, kept until the batch is merged.
struct CountedFile {
    std::size_t index = 0;  ///< of its entry
    SlotCounts counts{};
    std::optional<FileIdentity> identity;
    CodePage page = CodePage::Win;
    bool metBefore = false;  ///< found by the merge to be a file met before
    NgramList ngrams;        ///< its n-grams, added to the run's by the merge
};

/// What a thread made of the entries [first, end) of a run: their records (written at their
/// own indexes), the counted files in order and the records of the batch. The batch's counts
/// went into the thread's own totals.
struct BatchResult {
    std::size_t first = 0;
    std::size_t end = 0;
    std::vector<CountedFile> counted;
    BatchRecords records;
};

/// Merges the batches of a run in the run's order, once each, whichever thread counted them:
/// a batch's records pass to the run exactly when one of its files beat the record so far
/// (MergeLaterRun's rule), so that records, record files and ties are those of the one-thread
/// run. The same-file check is made here, in order: a file met before under another name is
/// recorded as such, its counts are kept aside to be taken off the totals (Overcounted) and the
/// batch's records are raised again without it. The observer hears each file of a batch here,
/// from one thread at a time.
class OrderedMerge {
  public:
    OrderedMerge(StatsState& st, std::vector<FileRecord>& files, RunObserver* observer,
                 Wakeups& wakeups);

    /// Takes a finished batch: merged once every entry before it is. One thread merges at a
    /// time; a thread that finds another merging leaves its batch to it and goes on at once, so
    /// that no thread waits for another's merge. Where this thread merged, `next` gets where its
    /// next batch may start its records (see StartOfLaterBatch); otherwise it keeps the start it
    /// had, the records of an earlier point of the merge, which serve as well.
    void Submit(BatchResult batch, BatchRecords& next);
    /// Entries merged so far: all those before this index.
    std::size_t Merged() const { return merged_.load(std::memory_order_acquire); }
    /// Counts of files met before, which went into some thread's totals: to be taken off.
    const SlotCounts& Overcounted() const { return overcounted_; }

  private:
    // With merging_ held: every batch that arrived, merged as far as the order allows.
    void MergeArrived();
    void Merge(BatchResult& batch);
    void Tell(const BatchResult& batch);

    StatsState& st_;
    std::vector<FileRecord>& files_;
    RunObserver* observer_;
    ProgressSink* progress_;
    Wakeups& wakeups_;
    std::mutex arrivedM_;
    std::vector<BatchResult> arrived_;  // handed in, not yet looked at by a merging thread
    // Held by the one thread that merges; it alone touches what follows, and st_.
    std::atomic<bool> merging_{false};
    std::map<std::size_t, BatchResult> waiting_;  // by first entry
    std::size_t next_ = 0;                        // the first entry not merged
    std::atomic<std::size_t> merged_{0};
    FilesSeen seen_;
    SlotCounts overcounted_{};
};

}  // namespace tallix
