// The merge of runs' JSON outputs and its checks, on files of arbitrary counts (up to 2^63 - 1)
// spread over shards: every output a run writes reads back and passes the checks; merged in
// order the shards give exactly the totals, records and highest shares of one run over all
// their files, or are refused exactly when those totals would not fit in a count; the same
// shard twice is refused; and an output with one number changed is refused.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/records.h"
#include "core/run_count.h"
#include "fuzz/fuzz_checks.h"
#include "results/machine_output.h"
#include "results/run_json.h"
#include "results/run_merge.h"

using namespace tallix;
using tallix::fuzz::Check;

namespace {

// Reads the fuzzer's bytes one at a time; 0 once they are used up.
class Bytes {
  public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    std::uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }

  private:
    const std::uint8_t* data_;
    std::size_t size_, at_ = 0;
};

// A count: mostly small, so that shares tie and records move, sometimes near 2^63.
Count CountOf(Bytes& in) {
    const std::uint8_t b = in.Next();
    const Count low = b & 0x3F;
    switch (b >> 6) {
        case 3:
            return std::numeric_limits<Count>::max() - low;
        case 2:
            return (Count{1} << (62 - (low & 7))) + low;
        default:
            return low;
    }
}

struct File {
    std::string name;
    SlotCounts counts{};
    Count chars = 0;
};

struct Shard {
    std::vector<File> files;
    Count chars = 0;
};

// One run over the files of a shard, as its JSON output.
std::string OutputOf(const Shard& shard, std::size_t index) {
    StatsState st;
    RunOutcome out;
    out.kind = RunKind::Folder;
    for (const File& f : shard.files) {
        st.curFileName = f.name;
        TakeFileCounts(st, f.counts);
        FileRecord record;
        record.name = f.name;
        record.SetPath("/s" + std::to_string(index) + "/" + f.name);
        record.length = f.chars;
        out.files.push_back(std::move(record));
    }
    st.totalChars = SumOfTotals(st);
    return JsonOutput({"/s" + std::to_string(index)}, out, st, MachineRows(st));
}

// The output with the first occurrence of `piece` replaced; empty when it is not there.
std::string Changed(const std::string& text, const std::string& piece, const std::string& with) {
    const auto at = text.find(piece);
    if (at == std::string::npos) return {};
    std::string s = text;
    return s.replace(at, piece.size(), with);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Bytes in(data, size);
    const std::size_t shardCount = 1 + in.Next() % 4;
    std::vector<Shard> shards(shardCount);
    // Files: a shard, then entries of slot and count until a zero slot byte.
    for (int n = 0; !in.empty() && n < 64; ++n) {
        Shard& shard = shards[in.Next() % shardCount];
        File f;
        f.name = "f" + std::to_string(n);
        for (int e = 0; e < 8; ++e) {
            const std::uint8_t slotByte = in.Next();
            if (slotByte == 0) break;
            const auto slot = static_cast<std::size_t>(1 + slotByte % (kFlatSlotCount - 1));
            const Count c = CountOf(in);
            Count sum = 0;
            // A file, and a run over a shard, holds no more than a count can.
            if (__builtin_add_overflow(f.chars, c, &sum) ||
                __builtin_add_overflow(shard.chars, sum, &sum)) {
                continue;
            }
            f.counts[slot] += c;
            f.chars += c;
        }
        shard.chars += f.chars;
        shard.files.push_back(std::move(f));
    }

    // The one run over all the files, when its total fits.
    __extension__ __int128 all = 0;
    for (const Shard& s : shards) all += s.chars;
    const bool fits = all <= std::numeric_limits<Count>::max();
    StatsState one;
    if (fits) {
        for (const Shard& s : shards) {
            for (const File& f : s.files) {
                one.curFileName = f.name;
                TakeFileCounts(one, f.counts);
            }
        }
        one.totalChars = SumOfTotals(one);
    }

    RunMerger merger;
    __extension__ __int128 merged = 0;
    std::string first;
    RunJson firstRun;
    for (std::size_t i = 0; i < shardCount; ++i) {
        const std::string json = OutputOf(shards[i], i);
        Result<RunJson> run = ReadRunJson(json);
        Check(run.ok());
        Check(CheckRunJson(*run).ok());
        if (i == 0) first = json, firstRun = *run;
        merged += shards[i].chars;
        const Status added = merger.Add(std::move(*run), "s" + std::to_string(i));
        Check(added.ok() == (merged <= std::numeric_limits<Count>::max()));
        if (!added) {
            Check(added.error() == std::string("with the inputs before it, ") + kCountsDoNotFit);
            break;
        }
    }
    if (fits) {
        const StatsState& st = merger.stats();
        Check(st.totals == one.totals && st.totalChars == one.totalChars);
        Check(st.recordShares == one.recordShares && st.recordFiles == one.recordFiles);
        Check(st.highestShares == one.highestShares);
        // The first shard again: its files are counted already.
        if (!shards[0].files.empty()) Check(!merger.Add(firstRun, "again").ok());
    }

    // One number changed, chosen by the last byte: refused by the reader or the checks.
    const Count total = shards[0].chars;
    std::string edited;
    switch (data[size - 1] % 4) {
        case 0:
            edited = Changed(first, "\"total_chars\": " + std::to_string(total),
                             "\"total_chars\": " + std::to_string(total / 2 + 1));
            break;
        case 1:
            edited = Changed(first, "\"files_counted\": ", "\"files_counted\": 1");
            break;
        case 2:
            edited = Changed(first, "\"bytes\": ", "\"bytes\": 0, \"x\": ");
            break;
        default:
            edited = Changed(first, "\"count\": 0,", "\"count\": 1,");
    }
    if (!edited.empty() && edited != first) {
        const Result<RunJson> run = ReadRunJson(edited);
        Check(!run.ok() || !CheckRunJson(*run).ok());
    }
    return 0;
}
