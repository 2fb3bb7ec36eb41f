#include "core/ordered_merge.h"

#include <algorithm>
#include <utility>

#include "core/scanner.h"

namespace tallix {

void BatchRecords::Raise(const SlotCounts& counts, std::size_t index) {
    Count total = 0;
    for (std::size_t i = 1; i < kFlatSlotCount; ++i) total += counts[i];
    const RaisedSlots raised = RaiseShares(counts, total, shares, highest);
    if (raised.none()) return;
    for (std::size_t i = 1; i < kFlatSlotCount; ++i) {
        if (raised.test(i)) files[i] = index;
    }
}

OrderedMerge::OrderedMerge(StatsState& st, std::vector<FileRecord>& files, RunObserver* observer,
                           Wakeups& wakeups)
    : st_(st),
      files_(files),
      observer_(observer),
      progress_(observer ? observer->Progress() : nullptr),
      wakeups_(wakeups) {
    seen_.Reserve(files.size());
}

BatchRecords StartOfLaterBatch(const StatsState& merged) {
    BatchRecords start;
    start.shares = merged.recordShares;
    for (std::size_t i = 1; i < kFlatSlotCount; ++i) {
        start.highest[i] = std::min(merged.highestShares[i], merged.recordShares[i]);
    }
    return start;
}

void OrderedMerge::Submit(BatchResult batch, BatchRecords& next) {
    {
        std::lock_guard lock(arrivedM_);
        arrived_.push_back(std::move(batch));
    }
    for (;;) {
        bool idle = false;
        if (!merging_.compare_exchange_strong(idle, true, std::memory_order_acquire)) return;
        {
            // Let go of the merge however it ends, so that a failed thread blocks no other.
            struct Release {
                std::atomic<bool>& flag;
                ~Release() { flag.store(false, std::memory_order_release); }
            } release{merging_};
            MergeArrived();
            next = StartOfLaterBatch(st_);
        }
        wakeups_.Notify();
        // A batch handed in after the last look, while this thread still merged, is merged by
        // nobody else: its thread found the merge taken.
        std::lock_guard lock(arrivedM_);
        if (arrived_.empty()) return;
    }
}

void OrderedMerge::MergeArrived() {
    for (;;) {
        std::vector<BatchResult> batches;
        {
            std::lock_guard lock(arrivedM_);
            if (arrived_.empty()) break;
            batches.swap(arrived_);
        }
        for (BatchResult& batch : batches) {
            if (batch.first == next_) {
                Merge(batch);
            } else {
                const std::size_t first = batch.first;
                waiting_.emplace(first, std::move(batch));
            }
        }
        while (!waiting_.empty() && waiting_.begin()->first == next_) {
            auto node = waiting_.extract(waiting_.begin());
            Merge(node.mapped());
        }
        merged_.store(next_, std::memory_order_release);
    }
}

// With merging_ held: the batch that begins at next_.
void OrderedMerge::Merge(BatchResult& batch) {
    Tell(batch);
    bool metBefore = false;
    for (CountedFile& file : batch.counted) {
        if (!file.identity) continue;
        const std::ptrdiff_t first = seen_.FirstMet(*file.identity, file.index);
        if (first < 0) continue;
        FileRecord& record = files_[file.index];
        MarkSameFile(record, files_[static_cast<std::size_t>(first)].path());
        for (std::size_t i = 1; i < kFlatSlotCount; ++i) overcounted_[i] += file.counts[i];
        file.metBefore = metBefore = true;
    }
    if (metBefore) {
        batch.records = BatchRecords{};
        for (const CountedFile& file : batch.counted) {
            if (!file.metBefore) batch.records.Raise(file.counts, file.index);
        }
    }
    for (const CountedFile& file : batch.counted) {
        if (!file.metBefore && !file.ngrams.empty()) st_.ngrams.Add(file.ngrams);
    }
    const BatchRecords& records = batch.records;
    for (std::size_t i = 1; i < kFlatSlotCount; ++i) {
        // The first file of the batch whose share beat the record so far raised it in the one
        // run too, and from there on both raised alike.
        if (records.highest[i] > st_.recordShares[i]) {
            st_.recordShares[i] = records.shares[i];
            st_.recordFiles[i] = files_[records.files[i]].name;
        }
        if (records.highest[i] > st_.highestShares[i]) st_.highestShares[i] = records.highest[i];
    }
    // What the one-thread run leaves behind: the name of its last file, the counts of the last
    // one applied (cleared when it failed) and the code page of the last one counted.
    bool named = false;
    auto counted = batch.counted.rbegin();
    for (std::size_t i = batch.end; i-- > batch.first;) {
        if (files_[i].kind != EntryKind::RegularFile) continue;
        if (!named) st_.curFileName = files_[i].name;
        named = true;
        while (counted != batch.counted.rend() && counted->index > i) ++counted;
        const bool isCounted = counted != batch.counted.rend() && counted->index == i;
        if (isCounted && counted->metBefore) continue;
        if (isCounted) {
            st_.fileCounts = counted->counts;
            st_.fileCounts[0] = 0;
            Count total = 0;
            for (std::size_t k = 1; k < kFlatSlotCount; ++k) total += st_.fileCounts[k];
            st_.fileTotal = total;
        } else {
            st_.ClearFileCounts();
            st_.fileTotal = 0;
        }
        break;
    }
    for (auto it = batch.counted.rbegin(); it != batch.counted.rend(); ++it) {
        if (!it->metBefore) {
            st_.codePage.Settle(it->page);
            break;
        }
    }
    next_ = batch.end;
}

// The observer hears the batch's files as a run one after another would tell them.
void OrderedMerge::Tell(const BatchResult& batch) {
    if (!observer_) return;
    const std::size_t count = files_.size();
    for (std::size_t i = batch.first; i < batch.end; ++i) {
        if (files_[i].kind != EntryKind::RegularFile) continue;
        const FileRecord& record = files_[i];
        observer_->FileStarting(record.path(), i, count);
        if (progress_ && record.counted()) {
            progress_->SetMax(record.length);
            progress_->SetMin(0);
            progress_->SetValue(record.length);
        }
    }
}

}  // namespace tallix
