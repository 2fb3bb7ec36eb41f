/*
 * Builds a pseudo-random text of Russian and English words, numbers and signs, and writes it to
 * two files at once, in code page 1251 and in UTF-8. Each word is held ready in both encodings,
 * and every draw from the fixed-seed generator serves both files, so they stay equal character by
 * character. The text gathers in two buffers that are written out together, and a failed write
 * removes both files. Because each draw moves the generator on, a change to the word lists or to
 * the order of draws changes the text that follows.
 */
#include "bench/engine_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace tallix::bench {

namespace {

// Words in UTF-8; the Russian ones hold every letter of the alphabet, Ё and ё included.
constexpr std::string_view kRussian[] = {
    "и",        "в",       "не",         "на",     "что",    "он",        "с",    "как",
    "это",      "по",      "но",         "она",    "к",      "у",         "дом",  "город",
    "вечер",    "дождь",   "улица",      "ветер",  "жёлтые", "листья",    "ёжик", "выглянул",
    "крыльцо",  "понюхал", "сырой",      "воздух", "решил",  "подождать", "утра", "окне",
    "напротив", "горел",   "свет",       "читал",  "книгу",  "Москва",    "Щука", "съел",
    "эхо",      "юность",  "Ярослав",    "Фёдор",  "цапля",  "шёпот",     "хлеб", "чай",
    "йод",      "Ёлка",    "объявление", "Пётр",   "Жизнь",  "Экзамен",   "Юг",   "Царь",
    "Шахматы",  "Хор",     "Зима",       "Бег",    "Гора",   "Дуб",       "Лес",  "Мир",
    "Небо",     "Ответ",   "Река",       "Сад",    "Тень",   "Утро",
};
// ASCII only, so the same bytes serve both files.
constexpr std::string_view kEnglish[] = {
    "the",  "of",     "and",    "to",    "in",    "harbour", "fishing", "boats",
    "came", "back",   "before", "quiet", "gulls", "circled", "above",   "masts",
    "Jazz", "Quartz", "vex",    "Kilo",  "whiz",  "Yard",    "Oxygen",  "Pier",
};
// ASCII as well. The dash brings its own space in front, since a sign is added straight after a
// word.
constexpr std::string_view kSigns[] = {",", ".", "!", "?", ";", ":", " -", "(", ")", "\"", "'"};

// Code page 1251 bytes of a UTF-8 word made of ASCII and the Cyrillic letters used above.
std::string ToCp1251(std::string_view utf8) {
    // Takes one-byte ASCII and two-byte sequences only. A character outside the ranges below would
    // come out as a zero byte, so new words must keep to these letters.
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        if (b0 < 0x80) {
            out += static_cast<char>(b0);
            ++i;
            continue;
        }
        const auto b1 = static_cast<unsigned char>(utf8[i + 1]);
        // Joins five bits of the first byte and six of the second: D0 B8 gives 0x400 | 0x38 =
        // 0x438, the letter и.
        const unsigned cp = ((b0 & 0x1Fu) << 6) | (b1 & 0x3Fu);
        unsigned code = 0;
        // А to я lie in one run in both encodings, so a shift is enough: 0x438 - 0x410 + 192 =
        // 232. Ё and ё lie outside that run and get their codes one by one.
        if (cp >= 0x410 && cp <= 0x44F) code = cp - 0x410 + 192;
        if (cp == 0x401) code = 168;
        if (cp == 0x451) code = 184;
        out += static_cast<char>(code);
        i += 2;
    }
    return out;
}

// A fixed-seed generator whose sequence is the same on every platform.
class SplitMix {
  public:
    std::uint64_t Next() {
        // The state moves by a fixed odd step and wraps around in unsigned arithmetic; the lines
        // below mix a copy of it, so the state itself stays a plain sequence.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A number from 0 to n - 1; n must not be 0.
    std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }

  private:
    std::uint64_t state_ = 20240501;
};

// One word in both encodings. The cp1251 form has one byte per character, so its size is also the
// word's length.
struct Token {
    std::string win, utf8;
};

// The Russian words come first and the English ones after them; WriteBenchTexts picks from either
// group by index and relies on this order.
std::vector<Token> Tokens() {
    std::vector<Token> t;
    for (auto w : kRussian) t.push_back({ToCp1251(w), std::string(w)});
    for (auto w : kEnglish) t.push_back({std::string(w), std::string(w)});
    return t;
}

}  // namespace

std::string WriteBenchTexts(const std::string& winPath, const std::string& utf8Path,
                            std::int64_t minBytes) {
    std::FILE* win = std::fopen(winPath.c_str(), "wb");
    if (!win) return winPath + ": " + std::strerror(errno);
    std::FILE* utf8 = std::fopen(utf8Path.c_str(), "wb");
    if (!utf8) {
        std::fclose(win);
        return utf8Path + ": " + std::strerror(errno);
    }
    const std::vector<Token> tokens = Tokens();
    const std::size_t russianCount = std::size(kRussian);
    SplitMix rng;
    std::string winBuf, utf8Buf;
    std::int64_t written = 0;
    std::size_t lineLength = 0;
    bool failed = false;
    // `written` grows only when the buffers are flushed, so the text ends at the first flush that
    // reaches `minBytes`, somewhat above it. With 0 the loop does not run and both files stay
    // empty.
    while (written < minBytes && !failed) {
        // About four Russian words to one English word, now and then a number or a sign.
        const std::size_t roll = rng.Below(100);
        std::string_view w, u;
        std::string number;
        // Of 100 rolls, 0 to 71 give a Russian word, 72 to 89 an English one and 90 to 99 a
        // number.
        if (roll < 72) {
            const Token& t = tokens[rng.Below(russianCount)];
            w = t.win;
            u = t.utf8;
        } else if (roll < 90) {
            const Token& t = tokens[russianCount + rng.Below(tokens.size() - russianCount)];
            w = t.win;
            u = t.utf8;
        } else {
            // `number` is declared outside this branch because the views must stay valid until
            // they are appended below.
            number = std::to_string(rng.Below(100000));
            w = u = number;
        }
        winBuf += w;
        utf8Buf += u;
        // Counted in cp1251 bytes, that is in characters, so the lines break at the same places in
        // both files.
        lineLength += w.size();
        if (rng.Below(6) == 0) {
            const std::string_view s = kSigns[rng.Below(std::size(kSigns))];
            winBuf += s;
            utf8Buf += s;
            lineLength += s.size();
        }
        // A line ends once its words and signs pass 70 characters, spaces not counted; otherwise a
        // space follows.
        const char* gap = lineLength > 70 ? "\r\n" : " ";
        if (lineLength > 70) lineLength = 0;
        winBuf += gap;
        utf8Buf += gap;
        // The cp1251 buffer alone decides when to flush, at 1 MiB; the UTF-8 one, longer by a byte
        // for each Cyrillic letter, goes out with it.
        if (winBuf.size() >= (1u << 20)) {
            failed = std::fwrite(winBuf.data(), 1, winBuf.size(), win) != winBuf.size() ||
                     std::fwrite(utf8Buf.data(), 1, utf8Buf.size(), utf8) != utf8Buf.size();
            written += static_cast<std::int64_t>(winBuf.size());
            winBuf.clear();
            utf8Buf.clear();
        }
    }
    failed = failed || std::fwrite(winBuf.data(), 1, winBuf.size(), win) != winBuf.size() ||
             std::fwrite(utf8Buf.data(), 1, utf8Buf.size(), utf8) != utf8Buf.size();
    // Closing writes out what the library still buffers, so a full disk may show only here. Both
    // files are closed before either result is looked at.
    const int errWin = std::fclose(win);
    const int errUtf8 = std::fclose(utf8);
    if (failed || errWin != 0 || errUtf8 != 0) {
        // Both files go, so that no cut or unequal pair is left to be measured.
        std::remove(winPath.c_str());
        std::remove(utf8Path.c_str());
        return "cannot write the bench texts (disk full?)";
    }
    return {};
}

}  // namespace tallix::bench
