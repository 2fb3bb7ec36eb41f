#pragma once

#include <string>
#include <vector>

#include "core/ngrams.h"
#include "core/result.h"
#include "results/number_text.h"

namespace tallix {

class JsonValue;

/// An n-gram's text: the labels of its letters (capitals, UTF-8), "СТО".
std::string NgramLabel(int n, const NgramLetters& gram);
/// The dense index of an n-gram given as its text (either case), by class; nothing for a text
/// that is not n letters of that class.
std::optional<std::size_t> NgramIndexOfLabel(int n, CharClass c, const std::string& label);

/// A run's n-grams held against a norm's.
struct NgramComparison {
    /// The norm carries n-grams of the run's n and scope; otherwise nothing below is set.
    bool comparable = false;
    NgramMode normMode;              ///< what the norm carries (off: none)
    std::vector<double> normShares;  ///< per dense index, percent of the norm's class
    /// Per letter class (0 Rus, 1 Eng): the total variation distance of the run's shares from
    /// the norm's, percent; absent when the run or the norm has none of the class.
    std::optional<double> distance[2];
};

/// Holds the run's n-grams against the norm's.
NgramComparison CompareNgrams(const NgramTally& run, const NgramTally& norm);

/// One n-gram as the outputs list it.
struct NgramRow {
    CharClass cls = CharClass::Rus;
    std::size_t index = 0;  ///< dense index
    std::string ngram;      ///< NgramLabel
    NgramCount count = 0;
    std::string share;  ///< percent of its class's n-grams, ShareText
};

/// The n-grams that occur, Russian first, then English; within a class the most frequent first,
/// ties in the alphabet's order (Ё after Е).
std::vector<NgramRow> NgramRows(const NgramTally& tally, const NumberFormat& format);

/// The CSV output of a run that counts n-grams: header class,ngram,count,share, one row per
/// NgramRows row (share with a point), CR LF after every row.
/// With a comparison of like n-grams a column norm_share follows.
std::string NgramCsvOutput(const NgramTally& tally, const NgramComparison* compare = nullptr);

/// The lines the text output adds for the n-grams: per class a title and one line per n-gram.
/// With a comparison each line adds the norm's share, and a line per class the distance (or
/// that the norm carries no such n-grams).
std::vector<std::string> NgramTextLines(const NgramTally& tally, const NumberFormat& format,
                                        const NgramComparison* compare = nullptr);

/// The "ngrams" object of the JSON output: n, scope, the totals per class and per class the
/// n-grams with count and share, in NgramRows' order; everything a merge needs.
/// With a comparison every n-gram adds norm_share (of like n-grams) and the object "compare":
/// the distance per class, or null and a note when the norm carries no such n-grams.
std::string NgramJsonObject(const NgramTally& tally, const NgramComparison* compare = nullptr);

/// Reads the "ngrams" member of a JSON output or norm into `tally`; without one the tally's
/// mode is off. An object that does not read as NgramJsonObject writes is an error.
Status ReadNgramJson(const JsonValue& doc, NgramTally& tally);

/// "pairs (word)" or "triples (letters)": the n-grams a mode counts, for messages; "no n-grams"
/// for none.
std::string NgramModeText(NgramMode mode);

}  // namespace tallix
