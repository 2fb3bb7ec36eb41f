/*
 * Compares the n-gram counts of a run with those of a norm, writes them as CSV, text lines or
 * JSON, and reads the JSON form back. NgramRows makes the one ordered listing that the three
 * writers format. A row keeps its dense index, and through it the writers look up the norm's share
 * in the NgramComparison that CompareNgrams made. ReadNgramJson goes the other way, from label to
 * index by NgramIndexOfLabel, so the order of the entries it reads does not matter.
 */
#include "results/ngram_output.h"

#include <algorithm>
#include <array>

#include "core/utf8.h"
#include "results/comparison.h"
#include "results/json_value.h"
#include "results/letter_norm.h"
#include "results/text_escape.h"

namespace tallix {

namespace {

// The order matters: it is the order of the classes in the outputs, and the position here is the
// index into NgramComparison::distance.
constexpr CharClass kLetterClasses[] = {CharClass::Rus, CharClass::Eng};

// A letter's place in its alphabet: Ё (Russian slot 33) stands after Е (slot 6).
int AlphabetRank(CharClass c, int slot) {
    // Slots 7 to 32 move up by one to make room for Ё: slot 7 gets rank 8, slot 32 gets rank 33
    // and slot 33 gets rank 7. No two slots share a rank.
    if (c != CharClass::Rus || slot <= 6) return slot;
    return slot == 33 ? 7 : slot + 1;
}

// The first differing letter decides: ЕЖ stands before ЁА because rank 6 is below rank 7. Equal
// n-grams give false, as std::sort requires of its comparison.
bool AlphabetBefore(int n, const NgramLetters& a, const NgramLetters& b) {
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const int ra = AlphabetRank(a.cls, a.letterSlots[k]);
        const int rb = AlphabetRank(b.cls, b.letterSlots[k]);
        if (ra != rb) return ra < rb;
    }
    return false;
}

const NumberFormat kPoint{"."};

const char* ScopeText(NgramScope scope) {
    return scope == NgramScope::Word ? "в пределах слова" : "по всем буквам класса";
}

}  // namespace

NgramComparison CompareNgrams(const NgramTally& run, const NgramTally& norm) {
    NgramComparison out;
    out.normMode = norm.mode;
    // Equal modes with the norm's mode on mean that the run's mode is on too, so the run needs no
    // test of its own.
    out.comparable = norm.mode.on() && norm.mode == run.mode;
    if (!out.comparable) return out;
    // Covers the whole index range and starts at zero, so a writer can look up any row of the run,
    // and an n-gram that the norm lacks reads as 0 percent.
    out.normShares.assign(NgramIndexCount(run.mode.n), 0.0);
    // The dense index holds the Russian n-grams first and the English ones after them; this is
    // where the second block begins.
    const std::size_t rus = NgramsOfClass(CharClass::Rus, run.mode.n);
    for (std::size_t k = 0; k < 2; ++k) {
        const CharClass c = kLetterClasses[k];
        const std::size_t begin = k == 0 ? 0 : rus;
        const std::size_t end = k == 0 ? rus : NgramIndexCount(run.mode.n);
        const NgramCount normTotal = norm.ClassTotal(c), runTotal = run.ClassTotal(c);
        // The norm's shares are filled in even when the run has no n-grams of the class; only the
        // distance needs both totals.
        if (normTotal > 0) {
            for (std::size_t i = begin; i < end; ++i) {
                out.normShares[i] =
                    static_cast<double>(norm.counts[i]) * 100 / static_cast<double>(normTotal);
            }
        }
        // Avoids dividing by a zero total and leaves the distance absent, which is not the same as
        // a distance of 0.
        if (normTotal == 0 || runTotal == 0) continue;
        double sum = 0;
        // Walks the n-grams that the run lacks as well, since each of them adds the norm's whole
        // share to the sum.
        for (std::size_t i = begin; i < end; ++i) {
            const double share =
                static_cast<double>(run.counts[i]) * 100 / static_cast<double>(runTotal);
            sum +=
                share > out.normShares[i] ? share - out.normShares[i] : out.normShares[i] - share;
        }
        // Half the sum, because a share too high in one place is missing in another. Shares of 60
        // and 40 against 50 and 50 differ by 10 + 10, a distance of 10; with no n-gram in common
        // it is 200 / 2 = 100.
        out.distance[k] = sum / 2;
    }
    return out;
}

std::string NgramLabel(int n, const NgramLetters& gram) {
    std::string label;
    for (int i = 0; i < n; ++i) {
        label += LabelUtf8(gram.cls, gram.letterSlots[static_cast<std::size_t>(i)]);
    }
    return label;
}

// Takes the label apart one UTF-8 character at a time, with `at` as a byte offset: "СТО" is read
// at 0, 2 and 4 and ends at 6, its size. n must not exceed kMaxNgramLength, the size of the slot
// array.
std::optional<std::size_t> NgramIndexOfLabel(int n, CharClass c, const std::string& label) {
    int slots[kMaxNgramLength] = {};
    std::size_t at = 0;
    for (int i = 0; i < n; ++i) {
        // Too few letters end here, too many at the size check after the loop.
        if (at >= label.size()) return std::nullopt;
        const Utf8Char ch = DecodeUtf8(label, at);
        const int slot = LetterSlot(c, label.substr(at, ch.length));
        // Slot 0 covers a letter of the other class as well as anything that is not a letter.
        if (slot == 0) return std::nullopt;
        slots[i] = slot;
        at += ch.length;
    }
    if (at != label.size()) return std::nullopt;
    return NgramIndexOf(n, c, slots);
}

std::vector<NgramRow> NgramRows(const NgramTally& tally, const NumberFormat& format) {
    std::vector<NgramRow> rows;
    if (!tally.mode.on()) return rows;
    const int n = tally.mode.n;
    for (const CharClass c : kLetterClasses) {
        const NgramCount total = tally.ClassTotal(c);
        // Keeps the decoded letters beside the index, so that the sort need not decode them at
        // each comparison.
        std::vector<std::pair<NgramLetters, std::size_t>> grams;
        for (std::size_t i = 0; i < NgramIndexCount(n); ++i) {
            if (tally.counts[i] == 0) continue;
            const NgramLetters gram = NgramAt(n, i);
            if (gram.cls == c) grams.emplace_back(gram, i);
        }
        // Different n-grams of a class never compare equal, as they differ in some rank. The order
        // is thus fully determined although std::sort is not stable.
        std::sort(grams.begin(), grams.end(), [&](const auto& a, const auto& b) {
            const NgramCount ca = tally.counts[a.second], cb = tally.counts[b.second];
            if (ca != cb) return ca > cb;
            return AlphabetBefore(n, a.first, b.first);
        });
        for (const auto& [gram, index] : grams) {
            const NgramCount count = tally.counts[index];
            rows.push_back({c, index, NgramLabel(n, gram), count, ShareText(count, total, format)});
        }
    }
    return rows;
}

std::string NgramCsvOutput(const NgramTally& tally, const NgramComparison* compare) {
    // A comparison that is not comparable has an empty normShares, so this flag guards every
    // access to it, here and in the other writers.
    const bool norm = compare != nullptr && compare->comparable;
    std::string out =
        norm ? "class,ngram,count,share,norm_share\r\n" : "class,ngram,count,share\r\n";
    for (const NgramRow& row : NgramRows(tally, kPoint)) {
        out += std::string(ClassName(row.cls)) + ',' + row.ngram + ',' + CountText(row.count) +
               ',' + row.share;
        if (norm) out += ',' + TrimmedDecimal(compare->normShares[row.index], kPoint);
        out += "\r\n";
    }
    return out;
}

std::vector<std::string> NgramTextLines(const NgramTally& tally, const NumberFormat& format,
                                        const NgramComparison* compare) {
    std::vector<std::string> lines;
    const bool norm = compare != nullptr && compare->comparable;
    if (!tally.mode.on()) return lines;
    const std::vector<NgramRow> rows = NgramRows(tally, format);
    // Width of a print zone in columns. The padding after an n-gram counts letters, not bytes:
    // "СТО" has 6 bytes but takes 3 columns, so 14 - 3 = 11 spaces follow.
    constexpr std::size_t kZone = 14;
    for (const CharClass c : kLetterClasses) {
        std::string title = tally.mode.n == 2 ? "Пары " : "Тройки ";
        title += c == CharClass::Rus ? "русских букв" : "английских букв";
        title += std::string(" (") + ScopeText(tally.mode.scope) + ")";
        lines.push_back(title);
        bool any = false;
        for (const NgramRow& row : rows) {
            if (row.cls != c) continue;
            any = true;
            // The n letters take n columns; the count and the share start at print zones.
            std::string line =
                row.ngram + std::string(kZone - static_cast<std::size_t>(tally.mode.n), ' ');
            const std::string count = CountText(row.count);
            // A count of 5 digits gets 9 spaces; one of 14 or more digits still gets one, so that
            // it does not run into the share.
            line += count + std::string(count.size() < kZone ? kZone - count.size() : 1, ' ');
            line += row.share + " %";
            if (norm)
                line += ", норма " + TrimmedDecimal(compare->normShares[row.index], format) + " %";
            lines.push_back(std::move(line));
        }
        if (!any) lines.emplace_back("Нет");
        // With a comparison each class ends in one line of three kinds: why the n-grams cannot be
        // compared, the distance, or that the distance is undefined because one side has none of
        // the class.
        if (compare != nullptr) {
            const std::optional<double>& distance = compare->distance[c == CharClass::Rus ? 0 : 1];
            if (!compare->comparable) {
                lines.emplace_back(compare->normMode.on()
                                       ? "У нормы другие сочетания букв: сравнения нет"
                                       : "У нормы нет сочетаний букв: сравнения нет");
            } else if (distance) {
                lines.push_back("Расстояние до нормы " + TrimmedDecimal(*distance, format) + " %");
            } else {
                lines.emplace_back("Расстояние до нормы не определено: нет сочетаний");
            }
        }
        // An empty line closes the block of each class, the last one included.
        lines.emplace_back();
    }
    return lines;
}

// The text starts without indentation because the caller has already written the key, and its
// inner lines are indented to fit a member of the top-level object.
std::string NgramJsonObject(const NgramTally& tally, const NgramComparison* compare) {
    const bool norm = compare != nullptr && compare->comparable;
    std::string out = "{\"n\": " + std::to_string(tally.mode.n) + ", \"scope\": \"" +
                      NgramScopeName(tally.mode.scope) +
                      "\", \"totals\": {\"rus\": " + CountText(tally.ClassTotal(CharClass::Rus)) +
                      ", \"eng\": " + CountText(tally.ClassTotal(CharClass::Eng)) + "}";
    const std::vector<NgramRow> rows = NgramRows(tally, kPoint);
    for (const CharClass c : kLetterClasses) {
        out += ",\n    \"" + std::string(ClassName(c)) + "\": [";
        // Still true after the loop when the class has no rows; the array is then closed on the
        // same line as [].
        bool first = true;
        for (const NgramRow& row : rows) {
            if (row.cls != c) continue;
            out += first ? "\n      " : ",\n      ";
            first = false;
            out += "{\"ngram\": " + JsonString(row.ngram) + ", \"count\": " + CountText(row.count) +
                   ", \"share\": " + row.share;
            if (norm)
                out +=
                    ", \"norm_share\": " + TrimmedDecimal(compare->normShares[row.index], kPoint);
            out += "}";
        }
        out += first ? "]" : "\n    ]";
    }
    if (compare != nullptr) {
        out += ",\n    \"compare\": ";
        // Tells a norm without n-grams from one with others, for example "the norm carries triples
        // (word), not pairs (word)".
        if (!norm) {
            out += "{\"rus\": null, \"eng\": null, \"note\": \"the norm carries " +
                   (compare->normMode.on()
                        ? NgramModeText(compare->normMode) + ", not " + NgramModeText(tally.mode)
                        : std::string("no n-grams")) +
                   "\"}";
        } else {
            const auto distance = [](const std::optional<double>& d) {
                return d ? "{\"distance\": " + TrimmedDecimal(*d, kPoint) + "}"
                         : std::string("null");
            };
            out += "{\"rus\": " + distance(compare->distance[0]) +
                   ", \"eng\": " + distance(compare->distance[1]) + "}";
        }
    }
    return out + "\n  }";
}

// Takes only n, scope and the labels with their counts; "totals" and "share" are not read. An
// error part way leaves the tally with the new mode and the counts read so far, so the caller must
// not use it then.
Status ReadNgramJson(const JsonValue& doc, NgramTally& tally) {
    const JsonValue* object = doc.find("ngrams");
    if (!object) {
        tally.Reset({});
        return Status::Ok();
    }
    const JsonValue* n = object->find("n");
    const JsonValue* scope = object->find("scope");
    // A missing or unreadable n becomes 0 and so fails the test for 2 or 3.
    const std::int64_t length = n ? n->asInt64().value_or(0) : 0;
    const auto scopeValue =
        scope && scope->isString() ? NgramScopeNamed(scope->string()) : std::nullopt;
    if (!object->isObject() || (length != 2 && length != 3) || !scopeValue) {
        return Status::Error("\"ngrams\" without n (2 or 3) or scope (word or letters)");
    }
    // Has to come before `seen`, which takes its size from the counts that this call lays out for
    // the mode.
    tally.Reset({static_cast<int>(length), *scopeValue});
    std::vector<bool> seen(tally.counts.size(), false);
    for (const CharClass c : kLetterClasses) {
        const JsonValue* list = object->find(ClassName(c));
        // Both arrays are required, even for a class without n-grams, for which NgramJsonObject
        // writes an empty one.
        if (!list || !list->isArray()) {
            return Status::Error("no \"" + std::string(ClassName(c)) + "\" array of \"ngrams\"");
        }
        for (const JsonValue& entry : list->array()) {
            const JsonValue* gram = entry.find("ngram");
            const JsonValue* count = entry.find("count");
            // -1 stands for a missing or unreadable count, so that a count of 0 is still accepted.
            const std::int64_t value = count ? count->asInt64().value_or(-1) : -1;
            const auto index = gram && gram->isString()
                                   ? NgramIndexOfLabel(tally.mode.n, c, gram->string())
                                   : std::nullopt;
            // Repeats are found by index, not by text, so "сто" after "СТО" is refused too. The
            // index is tested first because the lookup in `seen` needs it.
            if (!index || seen[*index] || value < 0) {
                return Status::Error(
                    "an unknown or repeated n-gram, or one without its count, in \"ngrams\" " +
                    std::string(ClassName(c)));
            }
            seen[*index] = true;
            tally.counts[*index] = value;
        }
    }
    return Status::Ok();
}

std::string NgramModeText(NgramMode mode) {
    if (!mode.on()) return "no n-grams";
    return std::string(mode.n == 2 ? "pairs" : "triples") + " (" + NgramScopeName(mode.scope) + ")";
}

}  // namespace tallix
