#pragma once

#include <string>

#include "core/character_tally.h"
#include "results/number_text.h"

namespace tallix {

// The listing of every character (the command line's --all-characters), with the names and
// general categories of Unicode. The one part of the program that needs ICU.

/// A character's Unicode name ("CYRILLIC SMALL LETTER ZHE"; "<control-000A>" for one without)
/// and its general category ("Ll"); for an invalid byte "<invalid byte>" and "".
struct CharacterInfo {
    std::string name;
    std::string category;
};
CharacterInfo InfoOfCharacter(char32_t code);

/// A character as the text and CSV listings show it: itself in UTF-8, but a control, a line or
/// paragraph separator and an invalid byte as an escape ("\n", "\t", "\x00", "\u0085", "\xFF").
std::string ShownCharacter(char32_t code);

/// The text listing: a header line, then one line per character, most frequent first (ties in
/// the order of their codes): the character, its code point, count, share of all characters
/// (4 places, the decimal separator of `format`), general category and name; then the total.
std::string CharacterListText(const CharacterCounts& counts, const NumberFormat& format);

/// The CSV listing: char,code_point,name,category,count,share in the same order (RFC 4180, CR
/// LF, a point as decimal separator).
std::string CharacterListCsv(const CharacterCounts& counts);

/// The "all_characters" member of the JSON output of a run (the same entries; "char" null for
/// an invalid byte), a line of its own, without comma: WriteJsonOutput's lastMember.
std::string CharacterListJsonMember(const CharacterCounts& counts);

}  // namespace tallix
