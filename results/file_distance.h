#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/run_count.h"
#include "core/stats_state.h"
#include "results/letter_norm.h"
#include "results/number_text.h"

namespace tallix {

/// How far one file's letters lie from the run's or a norm's: the total variation distance of
/// their shares over the Russian and English letters (half the sum of the absolute differences,
/// in percent, 0 to 100). Against the run's totals, the shares are those of all the run's
/// letters. Against a norm, a letter's share is its share of its class in the norm times the
/// class's weight: 1 for a norm of one class (a letter of the other class is all distance), and
/// for a norm of both the file's own share of that class's letters. A file without letters
/// (or whose letters were not kept) has none.
struct FileDistance {
    std::size_t file;  ///< index in RunOutcome::files
    std::optional<double> distance;
};

/// The distance of every counted file from the run's totals in `st`, or from `norm` when one is
/// given; most distant first, files without a distance last, ties in the run's order.
std::vector<FileDistance> FileDistances(const RunOutcome& outcome, const StatsState& st,
                                        const LetterNorm* norm);

/// The listing of --distances as text: a header line, then a line per file: its distance with
/// 4 places (the decimal separator of `format`; "-" for none), its letters and its path.
std::string DistanceListText(const RunOutcome& outcome, const std::vector<FileDistance>& list,
                             const NumberFormat& format);
/// The same as CSV: path,distance,letters (RFC 4180, CR LF, a point as separator; an empty
/// distance for none).
std::string DistanceListCsv(const RunOutcome& outcome, const std::vector<FileDistance>& list);

}  // namespace tallix
