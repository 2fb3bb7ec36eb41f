/*
 * Turns characters into code point texts and back, and reads a list of character counts from
 * parsed JSON. ReadAllCharacters passes each entry's text through CodePointOf, which calls
 * CodePointText in turn so as to accept just the one spelling that function writes. The entries
 * gather in a tally, whose list is the result.
 */
#include "results/all_characters_json.h"

#include <charconv>
#include <cstdio>
#include <set>

namespace tallix {

std::string CodePointText(char32_t code) {
    char text[16];
    if (code >= kInvalidByte) {
        std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(code - kInvalidByte));
    } else {
        std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
    }
    return text;
}

std::optional<char32_t> CodePointOf(std::string_view text) {
    const bool byte = text.starts_with("0x");
    if (!byte && !text.starts_with("U+")) return std::nullopt;
    const std::string_view digits = text.substr(2);
    unsigned value = 0;
    // An overflowing number fails through ec, and comparing end with the end of the text refuses
    // trailing characters, as in "U+0041x".
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
        return std::nullopt;
    }
    // Written as CodePointText writes it, upper-case digits and all.
    const char32_t code = byte ? kInvalidByte + value : value;
    // Invalid bytes run from 0x80 to 0xFF, since a lower byte is valid UTF-8 by itself.
    if (byte ? value < 0x80 || value > 0xFF
             : value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    // Refuses a second spelling of a character: "U+41" gives 0x41, which is written back as
    // "U+0041" and so differs.
    if (CodePointText(code) != text) return std::nullopt;
    return code;
}

Result<std::optional<CharacterCounts>> ReadAllCharacters(const JsonValue& document) {
    using R = Result<std::optional<CharacterCounts>>;
    const JsonValue* all = document.find("all_characters");
    // A missing member is a success holding an empty optional, so callers can tell it from an
    // empty array.
    if (!all) return std::optional<CharacterCounts>();
    if (!all->isArray()) return R::Error("\"all_characters\" is not an array");
    CharacterTally tally;
    std::set<char32_t> seen;
    for (const JsonValue& entry : all->array()) {
        const JsonValue* point = entry.isObject() ? entry.find("code_point") : nullptr;
        const JsonValue* count = entry.isObject() ? entry.find("count") : nullptr;
        const std::optional<char32_t> code =
            point && point->isString() ? CodePointOf(point->string()) : std::nullopt;
        const std::optional<std::int64_t> n = count ? count->asInt64() : std::nullopt;
        if (!code || !n || *n < 0) {
            return R::Error("an entry of \"all_characters\" without code point or count");
        }
        if (!seen.insert(*code).second) {
            return R::Error("the character " + CodePointText(*code) +
                            " is listed twice in \"all_characters\"");
        }
        tally.Add(*code, *n);
    }
    return std::optional<CharacterCounts>(tally.List());
}

}  // namespace tallix
