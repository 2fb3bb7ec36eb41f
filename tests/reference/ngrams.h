#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "core/code_page.h"
#include "core/ngrams.h"
#include "core/utf8.h"

namespace tallix {

/// How the tests show an n-gram's count.
inline void PrintTo(const NgramEntry& e, std::ostream* os) { *os << e.index << ":" << e.count; }

}  // namespace tallix

namespace tallix::reference {

/// The letter a character is, by its code point: А..Я and а..я as Russian 1..32, Ё and ё as
/// Russian 33, A..Z and a..z as English 1..26; nothing for any other character.
inline std::optional<SlotRef> LetterOfCodePoint(char32_t c) {
    if (c >= U'А' && c <= U'Я') return SlotRef{CharClass::Rus, static_cast<int>(c - U'А') + 1};
    if (c >= U'а' && c <= U'я') return SlotRef{CharClass::Rus, static_cast<int>(c - U'а') + 1};
    if (c == U'Ё' || c == U'ё') return SlotRef{CharClass::Rus, 33};
    if (c >= U'A' && c <= U'Z') return SlotRef{CharClass::Eng, static_cast<int>(c - U'A') + 1};
    if (c >= U'a' && c <= U'z') return SlotRef{CharClass::Eng, static_cast<int>(c - U'a') + 1};
    return std::nullopt;
}

/// The characters of a text one by one: each a letter or nothing.
inline std::vector<std::optional<SlotRef>> LettersOf(const std::vector<std::uint8_t>& text,
                                                     CodePage page) {
    std::vector<std::optional<SlotRef>> out;
    if (page != CodePage::Utf8) {
        for (const std::uint8_t b : text) {
            auto ref = Classify(b, page);
            if (ref && ref->cls == CharClass::Sign) ref.reset();
            out.push_back(ref);
        }
        return out;
    }
    const std::string_view view(reinterpret_cast<const char*>(text.data()), text.size());
    for (std::size_t at = 0; at < view.size();) {
        const Utf8Char c = DecodeUtf8(view, at);
        out.push_back(c.valid ? LetterOfCodePoint(c.codePoint) : std::nullopt);
        at += c.length;
    }
    return out;
}

/// The n-grams of a whole text as the plain definition has them: in the word scope, n letters
/// of one class standing next to each other; in the letters scope, n letters in a row of the
/// sequence of a class's letters.
inline NgramList CountNgrams(NgramMode mode, CodePage page, const std::vector<std::uint8_t>& text) {
    const auto chars = LettersOf(text, page);
    std::map<std::size_t, NgramCount> counts;
    auto countRun = [&](const std::vector<SlotRef>& run) {
        if (run.size() < static_cast<std::size_t>(mode.n)) return;
        for (std::size_t end = static_cast<std::size_t>(mode.n); end <= run.size(); ++end) {
            int slots[kMaxNgramLength] = {};
            for (int i = 0; i < mode.n; ++i) {
                slots[i] = run[end - static_cast<std::size_t>(mode.n - i)].slot;
            }
            ++counts[NgramIndexOf(mode.n, run[end - 1].cls, slots)];
        }
    };
    if (mode.scope == NgramScope::Word) {
        std::vector<SlotRef> run;
        for (const auto& c : chars) {
            if (c && (run.empty() || run.back().cls == c->cls)) {
                run.push_back(*c);
                continue;
            }
            countRun(run);
            run.clear();
            if (c) run.push_back(*c);
        }
        countRun(run);
    } else {
        for (const CharClass cls : {CharClass::Rus, CharClass::Eng}) {
            std::vector<SlotRef> run;
            for (const auto& c : chars) {
                if (c && c->cls == cls) run.push_back(*c);
            }
            countRun(run);
        }
    }
    NgramList list;
    for (const auto& [index, count] : counts) {
        list.push_back({static_cast<std::uint32_t>(index), count});
    }
    return list;
}

}  // namespace tallix::reference
