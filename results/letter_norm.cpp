/*
 * Loads a letter norm from JSON and brings it to percentages. ReadNorm collects the file's bytes
 * up to a limit and passes them to ParseNorm, which parses them, adds up a weight for each letter
 * slot using LetterSlot, and scales each class to a sum of 100. The first problem ends the reading
 * with an error, so a caller gets a complete norm or none.
 */
#include "results/letter_norm.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "results/json_value.h"
#include "results/ngram_output.h"
#include "results/quoting.h"

namespace tallix {

// The pointer leads into this norm and must not outlive it; null means the norm has no shares for
// the class.
const std::vector<double>* LetterNorm::Shares(CharClass c) const {
    if (c == CharClass::Rus && rus) return &*rus;
    if (c == CharClass::Eng && eng) return &*eng;
    return nullptr;
}

// Takes exactly one letter in either case and returns its slot from 1, or 0 for anything else.
int LetterSlot(CharClass c, std::string_view utf8) {
    if (c == CharClass::Eng) {
        if (utf8.size() != 1) return 0;
        const char ch = utf8[0];
        if (ch >= 'A' && ch <= 'Z') return ch - 'A' + 1;
        if (ch >= 'a' && ch <= 'z') return ch - 'a' + 1;
        return 0;
    }
    if (c != CharClass::Rus || utf8.size() != 2) return 0;
    const auto b0 = static_cast<std::uint8_t>(utf8[0]);
    const auto b1 = static_cast<std::uint8_t>(utf8[1]);
    if ((b0 & 0xE0) != 0xC0 || (b1 & 0xC0) != 0x80) return 0;
    // The bytes D0 91 of Б give 0x10 << 6 | 0x11 = 0x411, which is slot 2.
    const int cp = ((b0 & 0x1F) << 6) | (b1 & 0x3F);
    // Ё and ё lie outside the two runs of 32 code points tested below.
    if (cp == 0x401 || cp == 0x451) return 33;
    if (cp >= 0x410 && cp <= 0x42F) return cp - 0x410 + 1;
    if (cp >= 0x430 && cp <= 0x44F) return cp - 0x430 + 1;
    return 0;
}

namespace {

const char* LetterKind(CharClass c) {
    return c == CharClass::Rus ? "a Russian letter" : "an English letter";
}

// Weights by slot - 1 for one class, with flags for the kind of entry they came from.
struct ClassWeights {
    std::vector<double> weights;
    bool byCount = false, byShare = false;
};

}  // namespace

Result<LetterNorm> ParseNorm(std::string_view json) {
    Result<JsonValue> parsed = ParseJson(json);
    if (!parsed) return parsed.status();
    const JsonValue& doc = *parsed;
    const JsonValue* characters = doc.find("characters");
    if (characters == nullptr || !characters->isArray()) {
        return Result<LetterNorm>::Error(
            "not a norm: expected an object with a \"characters\" array");
    }
    LetterNorm norm;
    if (Status s = ReadNgramJson(doc, norm.ngrams); !s) return s;
    // Both texts are optional. The first letter of the key picks the field further down, so
    // another key in this list would need its own case there.
    for (const char* key : {"norm", "source"}) {
        const JsonValue* v = doc.find(key);
        if (v == nullptr) continue;
        if (!v->isString()) {
            return Result<LetterNorm>::Error("\"" + std::string(key) + "\" is " +
                                             JsonKindName(v->kind()) + ", expected a string");
        }
        (key[0] == 'n' ? norm.name : norm.source) = v->string();
    }

    ClassWeights rus{std::vector<double>(kRusSlots, 0.0)}, eng{std::vector<double>(kEngSlots, 0.0)};
    const JsonValue::Array& entries = characters->array();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const JsonValue& e = entries[i];
        const auto fail = [&](const std::string& what) {
            return Result<LetterNorm>::Error("entry " + std::to_string(i + 1) +
                                             " of \"characters\": " + what);
        };
        if (!e.isObject())
            return fail(std::string("is ") + JsonKindName(e.kind()) + ", expected an object");
        const JsonValue* cls = e.find("class");
        if (cls == nullptr || !cls->isString()) return fail("no \"class\" text");
        CharClass c;
        if (cls->string() == "rus") {
            c = CharClass::Rus;
        } else if (cls->string() == "eng") {
            c = CharClass::Eng;
        } else if (cls->string() == "sign") {
            // Signs are skipped before their label or weight is looked at.
            continue;
        } else {
            return fail("unknown class " + QuoteValue(cls->string()) + " (rus, eng or sign)");
        }
        const JsonValue* label = e.find("label");
        if (label == nullptr || !label->isString()) return fail("no \"label\" text");
        const int slot = LetterSlot(c, label->string());
        if (slot == 0) {
            return fail("label " + QuoteValue(label->string()) + " is not " + LetterKind(c));
        }
        ClassWeights& w = c == CharClass::Rus ? rus : eng;
        double weight;
        // When an entry has both, the count is used and the share is not read. A count of 0 is
        // accepted, a share of 0 is not.
        if (const JsonValue* count = e.find("count")) {
            const std::optional<std::int64_t> n = count->asInt64();
            if (!n || *n < 0) return fail("\"count\" is not a whole number from 0");
            weight = static_cast<double>(*n);
            w.byCount = true;
        } else if (const JsonValue* share = e.find("share")) {
            const std::optional<double> s = share->asDouble();
            if (!s || !std::isfinite(*s) || !(*s > 0)) {
                return fail("\"share\" is not a number above 0");
            }
            weight = *s;
            w.byShare = true;
        } else {
            return fail("neither \"count\" nor \"share\"");
        }
        // Checked for each class on its own: Russian may use counts while English uses shares.
        if (w.byCount && w.byShare) return fail("its class mixes counts and shares");
        // Added, not assigned, so entries for А and а, or repeated ones, are combined.
        w.weights[static_cast<std::size_t>(slot - 1)] += weight;
    }

    // Scales weights to percent: counts of 30 and 10 become 75 and 25. A class without any weight
    // gives nothing, which marks it as absent from the norm.
    const auto shares = [](const ClassWeights& w) -> std::optional<std::vector<double>> {
        double sum = 0;
        for (double x : w.weights) sum += x;
        if (!(sum > 0) || !std::isfinite(sum)) return std::nullopt;
        std::vector<double> out = w.weights;
        // Divided first: a weight times 100 could pass the largest double.
        for (double& x : out) x = x / sum * 100;
        return out;
    };
    for (CharClass c : {CharClass::Rus, CharClass::Eng}) {
        const ClassWeights& w = c == CharClass::Rus ? rus : eng;
        double sum = 0;
        for (double x : w.weights) sum += x;
        // This must look at the raw sum, because after scaling every class adds up to 100 and a
        // wrong total would no longer show. Counts may have any sum.
        if (w.byShare && std::fabs(sum - 100) > kShareSumSlack) {
            char text[32];
            std::snprintf(text, sizeof text, "%.6g", sum);
            return Result<LetterNorm>::Error(std::string("not a norm: the shares of ") +
                                             (c == CharClass::Rus ? "the Russian" : "the English") +
                                             " letters add up to " + text + ", not to 100");
        }
    }
    norm.rus = shares(rus);
    norm.eng = shares(eng);
    // One class is enough for a norm.
    if (!norm.rus && !norm.eng) {
        return Result<LetterNorm>::Error("not a norm: no Russian or English letter has a weight");
    }
    return norm;
}

Result<LetterNorm> ReadNorm(FileSystem& fs, const std::string& path) {
    Result<std::unique_ptr<ByteSource>> file = fs.OpenForRead(path);
    if (!file) return file.status();
    std::string text;
    std::uint8_t buffer[65536];
    while (true) {
        Result<std::size_t> n = (*file)->Read(buffer, sizeof buffer);
        if (!n) return n.status();
        // A read of zero bytes marks the end of the file.
        if (*n == 0) break;
        // Tested before appending, so the text never grows past the limit, whatever the size of
        // the file.
        if (text.size() + *n > kMaxNormBytes) {
            return Result<LetterNorm>::Error("too large for a norm (over 256 MiB)");
        }
        text.append(reinterpret_cast<const char*>(buffer), *n);
    }
    return ParseNorm(text);
}

}  // namespace tallix
