#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/run_count.h"
#include "core/stats_state.h"
#include "results/comparison.h"
#include "results/rows.h"

namespace tallix {

/// The rows the machine outputs are made from: BuildRows with a point as decimal separator,
/// whatever the locale.
ResultLists MachineRows(const StatsState& st);

/// The CSV output of MachineRows: a header row, then one row per character (Russian letters,
/// English letters, signs, each class in label order) with its class, label, count, share,
/// record share and record file; CR LF after every row. With a comparison three columns
/// follow: letter_share (percent of the class's letters), norm_share and difference (percentage
/// points), empty for signs and for letters of a class the norm lacks.
std::string CsvOutput(const ResultLists& rows, const Comparison* compare = nullptr);

/// What the listing of the folders given left out, as the JSON output tells it.
struct LeftOut {
    std::size_t subfolders = 0;   ///< subfolders not entered (no recursion)
    std::size_t folderLinks = 0;  ///< links to folders, never followed
};

/// The JSON output: its version (kRunJsonVersion), the first path and all of them, the kind of run,
/// the totals, what was left out, every file met (a counted one with its code page, length and
/// whether it looks binary) and every character as in CsvOutput, with its highest share in single
/// precision, written with 9 significant digits so that it reads back exactly. Nothing in it
/// depends on timing or on the number of threads. With a comparison, "compare" (the norm, its
/// source and the measures of fit of each letter class, null for a class the norm lacks) stands
/// before "files", and every character carries letter_share, norm_share and difference (null where
/// CsvOutput leaves them empty).
/// A run that counts n-grams adds "ngrams" (NgramJsonObject) after "characters" (version 2).
std::string JsonOutput(const std::vector<std::string>& paths, const RunOutcome& outcome,
                       const StatsState& st, const ResultLists& rows, LeftOut leftOut = {},
                       const Comparison* compare = nullptr);

/// Receives an output piece by piece; false when a piece could not be written.
using TextSink = std::function<bool(std::string_view)>;

/// JsonOutput handed to `sink` as it is written, in pieces of some kilobytes, rather than made
/// whole first: the output of a run over many files takes little memory. False as soon as the
/// sink refuses a piece (nothing more is written then).
/// `lastMember`, when not empty, is one more member after "characters" (a line, without comma:
/// the listing of --all-characters).
bool WriteJsonOutput(const TextSink& sink, const std::vector<std::string>& paths,
                     const RunOutcome& outcome, const StatsState& st, const ResultLists& rows,
                     LeftOut leftOut = {}, const Comparison* compare = nullptr,
                     const std::string& lastMember = {});

}  // namespace tallix
