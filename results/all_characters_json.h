#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/character_tally.h"
#include "core/result.h"
#include "results/json_value.h"

namespace tallix {

/// "U+0436" for a character (at least four hex digits), "0xFF" for an invalid byte.
std::string CodePointText(char32_t code);
/// The character of a CodePointText; nothing for any other text.
std::optional<char32_t> CodePointOf(std::string_view text);

/// The "all_characters" array of a run's JSON output, each entry's "code_point" and "count";
/// nothing when the document has none. An entry without them, or a character listed twice, is
/// an error.
Result<std::optional<CharacterCounts>> ReadAllCharacters(const JsonValue& document);

}  // namespace tallix
