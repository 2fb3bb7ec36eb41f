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
std::string NgramCsvOutput(const NgramTally& tally);

/// The lines the text output adds for the n-grams: per class a title and one line per n-gram.
std::vector<std::string> NgramTextLines(const NgramTally& tally, const NumberFormat& format);

/// The "ngrams" object of the JSON output: n, scope, the totals per class and per class the
/// n-grams with count and share, in NgramRows' order; everything a merge needs.
std::string NgramJsonObject(const NgramTally& tally);

/// Reads the "ngrams" member of a JSON output or norm into `tally`; without one the tally's
/// spec is off. An object that does not read as NgramJsonObject writes is an error.
Status ReadNgramJson(const JsonValue& doc, NgramTally& tally);

/// "pairs (word)" or "triples (letters)": the n-grams a spec counts, for messages; "no n-grams"
/// for none.
std::string NgramSpecText(NgramSpec spec);

}  // namespace tallix
