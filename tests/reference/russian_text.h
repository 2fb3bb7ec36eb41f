#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/code_page.h"
#include "core/utf8.h"

namespace tallix::reference {

/// The small Russian letters in alphabetical order, and in the order of their KOI8-R bytes
/// (192..223; the capitals follow at 224..255 in the same order).
inline const std::u32string kAlphabet = U"абвгдежзийклмнопрстуфхцчшщъыьэюя";
inline const std::u32string kKoi8Order = U"юабцдефгхийклмнопярстужвьызшэщчъ";

/// A text of ASCII and Russian letters (А..я, Ё, ё) as code page 1251, 866 or KOI8-R saves it,
/// written out from the pages' layouts rather than the program's tables; UTF-8 as UTF-8. Other
/// characters do not occur in the tests' texts.
inline std::vector<std::uint8_t> InCodePage(const std::u32string& text, CodePage page) {
    std::vector<std::uint8_t> out;
    for (const char32_t c : text) {
        if (c < 0x80 || page == CodePage::Utf8) {
            std::string utf8;
            AppendUtf8(utf8, c);
            out.insert(out.end(), utf8.begin(), utf8.end());
            continue;
        }
        const bool capital = c == U'Ё' || (c >= U'А' && c <= U'Я');
        int b = 0;
        if (c == U'Ё' || c == U'ё') {
            b = page == CodePage::Win   ? (capital ? 168 : 184)
                : page == CodePage::Dos ? (capital ? 240 : 241)
                                        : (capital ? 179 : 163);
        } else {
            const int k = static_cast<int>(capital ? c - U'А' : c - U'а');  // а = 0 .. я = 31
            if (page == CodePage::Win) {
                b = (capital ? 192 : 224) + k;
            } else if (page == CodePage::Dos) {
                b = capital ? 128 + k : k < 16 ? 160 + k : 224 + (k - 16);
            } else {
                b = (capital ? 224 : 192) +
                    static_cast<int>(kKoi8Order.find(kAlphabet[static_cast<std::size_t>(k)]));
            }
        }
        out.push_back(static_cast<std::uint8_t>(b));
    }
    return out;
}

/// The same for a text given as UTF-8.
inline std::vector<std::uint8_t> InCodePage(const std::string& utf8, CodePage page) {
    if (page == CodePage::Utf8) return {utf8.begin(), utf8.end()};
    std::u32string text;
    for (std::size_t i = 0; i < utf8.size();) {
        const Utf8Char c = DecodeUtf8(utf8, i);
        text.push_back(c.codePoint);
        i += c.length;
    }
    return InCodePage(text, page);
}

}  // namespace tallix::reference
