#pragma once

#include <string>
#include <string_view>

namespace tallix {

/// A name (raw bytes: a path, a file name) as a message shows it, on a terminal or in a box, so
/// that nothing in it can act on the terminal or pass for a line of its own. A name made only
/// of plain characters (letters and digits of any script, and "%+,-./:=@_") comes back as it
/// is. Any other name is put in single quotes, and every control character (C0, DEL, C1), every
/// invisible formatting or direction mark and every byte that is not valid UTF-8 becomes a
/// visible escape in the shell's $'...' form, one per byte: "a\nb" shows as 'a'$'\n''b', the
/// byte 0xFF as $'\377'. The result is valid UTF-8, and pasted into a shell it names the same
/// file.
std::string QuoteName(std::string_view bytes);

/// The same, but always in quotes ('xml'), for a value quoted inside a sentence.
std::string QuoteValue(std::string_view bytes);

/// A sentence that did not come from this program (a reason read from a file) as a message
/// shows it: as it is when it holds nothing but valid UTF-8 without control characters or
/// invisible marks (spaces and punctuation are fine), else quoted whole as QuoteValue quotes.
std::string QuoteText(std::string_view text);

}  // namespace tallix
