#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/char_class.h"
#include "core/file_system.h"
#include "core/ngrams.h"
#include "core/result.h"

namespace tallix {

/// The expected shares of the letters of a language: what a run is compared with.
struct LetterNorm {
    std::string name;    ///< the file's "norm" text, if any ("Russian letters")
    std::string source;  ///< the file's "source" text, if any
    /// Per class, one share per slot (slot s at index s - 1) in percent of the class's letters,
    /// summing to 100; absent for a class of which the norm has no letter.
    std::optional<std::vector<double>> rus, eng;
    /// The norm's letter pairs or triples ("ngrams", as the JSON output writes them); mode off
    /// when it carries none, as the shipped norms.
    NgramTally ngrams;

    /// The shares of a letter class; null for Sign and for a class that the norm lacks.
    const std::vector<double>* Shares(CharClass c) const;
};

/// Slot (1-based) of a letter of a class given as one UTF-8 character, either case (Ё and ё
/// are Rus 33); 0 when the text is not one letter of that class.
int LetterSlot(CharClass c, std::string_view utf8);

/// Reads a norm from JSON text. The text is an object with a "characters" array of objects,
/// each with "class" ("rus", "eng"; "sign" entries are passed over), "label" (one letter of
/// that class, either case) and a weight: "count" (an integer from 0), or when that is absent
/// "share" (a percentage above 0). Tallix's own JSON output has this form, so any result serves
/// as a norm; the shipped norms give shares. Within a class all entries weigh by count or all by
/// share; entries for the same letter add up (so both cases of a letter may be listed). Shares
/// must add up to 100 within kShareSumSlack (published tables are rounded) and are then taken
/// relative to their sum, as counts are. "norm" and "source" (texts) are optional.
/// An error names the entry ("entry 3 of \"characters\": ...") or, for text that is not JSON,
/// the line and column.
Result<LetterNorm> ParseNorm(std::string_view json);

/// How far from 100 the shares of a class of a norm may add up.
inline constexpr double kShareSumSlack = 1.0;

/// Norm files larger than this are refused.
inline constexpr std::size_t kMaxNormBytes = std::size_t{256} << 20;

/// Reads the whole file and parses it as ParseNorm does. Read errors carry the system's text.
Result<LetterNorm> ReadNorm(FileSystem& fs, const std::string& path);

}  // namespace tallix
