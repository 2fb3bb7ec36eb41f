// CheckRunJson: whether the numbers of a run's output agree with each other.
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "core/code_page.h"
#include "core/records.h"
#include "results/quoting.h"
#include "results/run_json.h"

namespace tallix {

namespace {

// A record is a file's share rounded to 4 places, single precision, the highest share that
// file's or a lower one's unrounded: half a unit of rounding and a few units in the last place
// of a float near 100 apart at most.
constexpr double kRecordFromHighest = 0.00005 + 0.00002;
// The highest share and the run's own are computed apart, in double and single precision.
constexpr double kRelativeRounding = 1e-6;

std::string CharacterName(std::size_t flat) {
    const SlotRef slot = FromFlatIndex(static_cast<int>(flat));
    return "the character " + LabelUtf8(slot.cls, slot.slot) + " of class " + ClassName(slot.cls);
}

// Recounts the list by status and holds each sum against the stated number. A changed file adds to
// both the counted and the changed sum, while the binary flag matters only on a counted file. Code
// pages are looked up for counted files alone.
Status CheckFiles(const RunJson& run) {
    std::int64_t counted = 0, notCounted = 0, binary = 0, changed = 0;
    for (const RunJsonFile& f : run.files) {
        if (f.counted()) {
            ++counted;
            binary += f.binary;
            changed += f.status == "changed";
            if (!CodePageNamed(f.codePage)) {
                return Status::Error(QuoteName(f.path) + " has the unknown code page " +
                                     QuoteValue(f.codePage));
            }
        } else {
            ++notCounted;
        }
    }
    // The four tuples share one type, which the braced list of this loop needs. A number the
    // output did not state is an empty optional and passes without comparison.
    for (auto [key, stated, listed] :
         {std::tuple{"files_counted", run.stated.filesCounted, counted},
          std::tuple{"files_not_counted", run.stated.filesNotCounted, notCounted},
          std::tuple{"files_binary", run.stated.filesBinary, binary},
          std::tuple{"files_changed", run.stated.filesChanged, changed}}) {
        if (stated && *stated != listed) {
            return Status::Error("\"" + std::string(key) + "\" is " + std::to_string(*stated) +
                                 " where the files listed give " + std::to_string(listed));
        }
    }
    // A run over one file has exactly one path but may list no file at all, so only a second file
    // is refused here.
    if (!run.folderRun && (run.paths.size() != 1 || run.files.size() > 1)) {
        return Status::Error("a run over one file that lists " + std::to_string(run.paths.size()) +
                             " paths and " + std::to_string(run.files.size()) + " files");
    }
    return Status::Ok();
}

// Sums the slots of each class from 1 up, through FlatIndex, into one grand total and one total
// per class. The grand total is tested for overflow before the class sum grows, so the class sums
// need no test of their own.
Status CheckTotals(const RunJson& run) {
    Count all = 0;
    std::array<Count, kClassCount> classes{};
    for (int k = 0; k < kClassCount; ++k) {
        const CharClass c = kAllClasses[k];
        for (int s = 1; s <= SlotCount(c); ++s) {
            const Count n = run.totals[static_cast<std::size_t>(FlatIndex(c, s))];
            if (__builtin_add_overflow(all, n, &all)) return Status::Error(kCountsDoNotFit);
            classes[static_cast<std::size_t>(k)] += n;  // at most `all`
        }
    }
    if (run.stated.totalChars != all) {
        return Status::Error("\"total_chars\" is " + std::to_string(run.stated.totalChars) +
                             " where the counts add up to " + std::to_string(all));
    }
    for (int k = 0; k < kClassCount; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (run.stated.classTotals[i] != classes[i]) {
            return Status::Error("the total of class " + std::string(ClassName(kAllClasses[k])) +
                                 " is " + std::to_string(run.stated.classTotals[i]) +
                                 " where its counts add up to " + std::to_string(classes[i]));
        }
    }
    // Every character counted is at least one byte read.
    Count bytes = 0;
    for (const RunJsonFile& f : run.files) {
        // The byte sum is only an upper bound for the characters. When it overflows it is pinned
        // to the largest Count, so a huge run passes the comparison below instead of failing on a
        // wrapped number.
        if (f.counted() && __builtin_add_overflow(bytes, f.bytes, &bytes))
            bytes = std::numeric_limits<Count>::max();
    }
    if (all > bytes) {
        return Status::Error(std::to_string(all) + " characters counted in " +
                             std::to_string(bytes) + " bytes of the files listed");
    }
    return Status::Ok();
}

// Goes through the flat slots and tests each share and record against the count. It divides by the
// stated total, so CheckTotals must have matched that total with the counts first.
Status CheckShares(const RunJson& run) {
    // The record files that a counted file of the list bears the name of.
    std::unordered_map<std::string_view, bool> listed;
    // The keys view strings inside `run`, which outlives the map. Each record file from slot 1 on
    // gets an entry, equal names sharing one, so the at() further down cannot throw.
    for (std::size_t i = 1; i < kFlatSlotCount; ++i) listed.emplace(run.recordFile[i], false);
    const RunJsonFile* onlyFile = nullptr;  // the one file with bytes, if only one has
    std::size_t withBytes = 0;
    for (const RunJsonFile& f : run.files) {
        if (!f.counted()) continue;
        if (const auto it = listed.find(f.name); it != listed.end()) it->second = true;
        // The counter moves only for files with bytes, and the pointer keeps the first of them.
        // The line after the loop drops it again when a second one turned up.
        if (f.bytes > 0 && ++withBytes == 1) onlyFile = &f;
    }
    if (withBytes != 1) onlyFile = nullptr;
    const Count total = run.stated.totalChars;
    for (std::size_t i = 1; i < kFlatSlotCount; ++i) {
        const Count n = run.totals[i];
        const float best = run.recordShare[i], highest = run.highestShare[i];
        const std::string& file = run.recordFile[i];
        const auto wrong = [i](const std::string& what) {
            return Status::Error(CharacterName(i) + " has " + what);
        };
        // Shares are compared as whole ten-thousandths, so noise in the last digits of a double
        // does not matter: a stated 33.3333 becomes 333333. A count of 0 must have a share that
        // rounds to 0, and the total is not used as a divisor then.
        const std::int64_t units = n > 0 ? ShareUnits(n, total) : 0;
        if (std::llround(run.stated.shares[i] * 10000) != units) {
            return wrong("a share that its count does not give");
        }
        if (n == 0) {
            if (best != 0 || highest != 0 || !file.empty()) {
                return wrong("a best share or file but no count");
            }
            continue;
        }
        if (!listed.at(file)) {
            return wrong("the best file " + QuoteValue(file) + ", which is not a counted file");
        }
        const double own = ShareValue(n, total);
        // The run's share is the mean of the files' shares weighted by their characters, so some
        // file reaches at least that much. With 2 of 10 and 30 of 100 the run has 32 of 110, about
        // 29.09, below the 30 of the second file.
        if (highest < own * (1 - kRelativeRounding) || highest <= 0) {
            return wrong("a highest share below its share of the run");
        }
        // The limit comes to 0.00007. For a highest share of 33.33333, a best share of 33.3333 is
        // about 0.00003 away and passes, while 33.3335 is about 0.00017 away and is refused.
        if (std::fabs(static_cast<double>(best) - static_cast<double>(highest)) >
            kRecordFromHighest) {
            return wrong("a best share that its highest share does not give");
        }
        // Files without bytes add no characters, so the single file with bytes has the run's own
        // share. Together with the lower bound above, this holds the highest share to that value
        // from both sides.
        if (onlyFile != nullptr &&
            (highest > own * (1 + kRelativeRounding) || file != onlyFile->name)) {
            return wrong("a highest share or best file other than that of its only file");
        }
    }
    return Status::Ok();
}

}  // namespace

// The first disagreement found is the one reported. CheckShares comes last because it relies on
// the total that CheckTotals has confirmed.
Status CheckRunJson(const RunJson& run) {
    if (Status s = CheckFiles(run); !s) return s;
    if (Status s = CheckTotals(run); !s) return s;
    return CheckShares(run);
}

}  // namespace tallix
