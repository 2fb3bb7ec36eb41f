/*
 * Renders character counts as a text table, CSV or a JSON member. The three builders share one
 * path: they total the counts, take a sorted copy from ByCount, and look up each character's name
 * and category in ICU through InfoOfCharacter. ShownCharacter supplies the visible form for text
 * and CSV, while JSON carries the character itself. Invalid bytes travel in the same list as codes
 * from kInvalidByte up, and are split off before ICU or the UTF-8 encoder sees them.
 */
#include "results/character_list.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/utf8.h"
#include "results/all_characters_json.h"
#include "results/text_escape.h"

namespace tallix {

namespace {

bool IsInvalidByte(char32_t code) { return code >= kInvalidByte; }

// Most frequent first, ties in the order of their codes.
CharacterCounts ByCount(CharacterCounts counts) {
    // Ties keep the order they arrive in, so the list must come in sorted by code. Sorting the
    // by-value copy leaves the caller's list as it was.
    std::stable_sort(
        counts.begin(), counts.end(),
        [](const CharacterCount& a, const CharacterCount& b) { return a.count > b.count; });
    return counts;
}

Count TotalOf(const CharacterCounts& counts) {
    Count total = 0;
    for (const CharacterCount& c : counts) total += c.count;
    return total;
}

std::string Padded(std::string text, std::size_t columns, bool right = false) {
    // Columns of UTF-8 text: one per character (wide characters are rare in such a list).
    std::size_t shown = 0;
    for (unsigned char c : text) shown += (c & 0xC0) != 0x80;
    // Longer text is returned whole, not cut, so it pushes the columns after it to the right.
    if (shown >= columns) return text;
    const std::string pad(columns - shown, ' ');
    return right ? pad + text : text + pad;
}

}  // namespace

CharacterInfo InfoOfCharacter(char32_t code) {
    if (IsInvalidByte(code)) return {"<invalid byte>", ""};
    const auto c = static_cast<UChar32>(code);
    char name[256];
    UErrorCode error = U_ZERO_ERROR;
    std::int32_t length = u_charName(c, U_UNICODE_CHAR_NAME, name, sizeof name, &error);
    // A control such as U+000A has no Unicode name and gives length 0; the extended form then
    // supplies one in angle brackets. The error code is reset first because ICU calls return at
    // once when handed a failure.
    if (U_FAILURE(error) || length <= 0) {
        error = U_ZERO_ERROR;
        length = u_charName(c, U_EXTENDED_CHAR_NAME, name, sizeof name, &error);
        if (U_FAILURE(error) || length < 0) length = 0;
    }
    const char* category =
        u_getPropertyValueName(UCHAR_GENERAL_CATEGORY, u_charType(c), U_SHORT_PROPERTY_NAME);
    return {std::string(name, static_cast<std::size_t>(length)), category ? category : ""};
}

std::string ShownCharacter(char32_t code) {
    char text[16];
    if (IsInvalidByte(code)) {
        std::snprintf(text, sizeof text, "\\x%02X", static_cast<unsigned>(code - kInvalidByte));
        return text;
    }
    switch (code) {
        case U'\n':
            return "\\n";
        case U'\r':
            return "\\r";
        case U'\t':
            return "\\t";
        default:
            break;
    }
    const std::int8_t type = u_charType(static_cast<UChar32>(code));
    if (type == U_CONTROL_CHAR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR) {
        if (code < 0x80) {
            std::snprintf(text, sizeof text, "\\x%02X", static_cast<unsigned>(code));
        } else {
            std::snprintf(text, sizeof text, "\\u%04X", static_cast<unsigned>(code));
        }
        return text;
    }
    std::string out;
    AppendUtf8(out, code);
    return out;
}

std::string CharacterListText(const CharacterCounts& counts, const NumberFormat& format) {
    const Count total = TotalOf(counts);
    std::string out = Padded("char", 8) + Padded("code point", 12) + Padded("count", 12, true) +
                      Padded("share", 10, true) + "  " + Padded("category", 10) + "name\n";
    for (const CharacterCount& c : ByCount(counts)) {
        const CharacterInfo info = InfoOfCharacter(c.code);
        out += Padded(ShownCharacter(c.code) + " ", 8) + Padded(CodePointText(c.code), 12) +
               Padded(CountText(c.count), 12, true) +
               Padded(ShareText(c.count, total, format), 10, true) + "  " +
               Padded(info.category, 10) + info.name + "\n";
    }
    // 20 is the width of the first two columns, 8 + 12, so the total stands under the counts.
    out += Padded("total", 20) + Padded(CountText(total), 12, true) +
           Padded(total > 0 ? "100" : "0", 10, true) + "\n";
    return out;
}

std::string CharacterListCsv(const CharacterCounts& counts) {
    const Count total = TotalOf(counts);
    // A fixed point, whatever the user's format: a decimal comma would split the share into two
    // fields.
    const NumberFormat point{"."};
    std::string out = "char,code_point,name,category,count,share\r\n";
    for (const CharacterCount& c : ByCount(counts)) {
        const CharacterInfo info = InfoOfCharacter(c.code);
        out += CsvField(ShownCharacter(c.code)) + ',' + CodePointText(c.code) + ',' +
               CsvField(info.name) + ',' + info.category + ',' + CountText(c.count) + ',' +
               ShareText(c.count, total, point) + "\r\n";
    }
    return out;
}

std::string CharacterListJsonMember(const CharacterCounts& counts) {
    const Count total = TotalOf(counts);
    const NumberFormat point{"."};
    std::string array = "  \"all_characters\": [";
    bool first = true;
    for (const CharacterCount& c : ByCount(counts)) {
        const CharacterInfo info = InfoOfCharacter(c.code);
        std::string shown;
        // An invalid byte has no UTF-8 form, so its "char" is null and "code_point" alone
        // identifies it.
        if (!IsInvalidByte(c.code)) AppendUtf8(shown, c.code);
        array += first ? "\n    " : ",\n    ";
        first = false;
        array += "{\"char\": " + (IsInvalidByte(c.code) ? std::string("null") : JsonString(shown)) +
                 ", \"code_point\": \"" + CodePointText(c.code) +
                 "\", \"name\": " + JsonString(info.name) + ", \"category\": " +
                 (info.category.empty() ? std::string("null") : JsonString(info.category)) +
                 ", \"count\": " + CountText(c.count) +
                 ", \"share\": " + ShareText(c.count, total, point) + "}";
    }
    array += first ? "]\n" : "\n  ]\n";
    return array;
}

}  // namespace tallix
