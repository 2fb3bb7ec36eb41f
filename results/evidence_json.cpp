/*
 * Writes as JSON members how many characters were left uncounted and how sure code page detection
 * was, and reads a file's members back. RunEvidenceMembers sums over the counted files.
 * FileEvidenceMembers and ReadFileEvidence mirror each other for a single file, except that the
 * distance is written but not read back. The writers return fragments, so the caller supplies the
 * enclosing braces.
 */
#include "results/evidence_json.h"

#include <cmath>
#include <optional>

#include "results/comparison.h"

namespace tallix {

Count UncountedChars(const RunOutcome& outcome) {
    Count n = 0;
    for (const FileRecord& f : outcome.files) {
        if (f.counted()) n += f.uncounted;
    }
    return n;
}

std::size_t AmbiguousFiles(const RunOutcome& outcome) {
    std::size_t n = 0;
    // The condition adds 0 or 1; evidence is tested before it is dereferenced, as a file may have
    // none.
    for (const FileRecord& f : outcome.files)
        n += f.counted() && f.evidence() && f.evidence()->ambiguous;
    return n;
}

std::string RunEvidenceMembers(const RunOutcome& outcome) {
    return "  \"uncounted_chars\": " + std::to_string(UncountedChars(outcome)) +
           ",\n  \"files_ambiguous\": " + std::to_string(AmbiguousFiles(outcome)) + ",\n";
}

std::string FileEvidenceMembers(const FileRecord& file) {
    std::string s =
        ", \"uncounted_chars\": " + std::to_string(file.uncounted) + ", \"detection\": ";
    const std::optional<ReadingEvidence> evidence = file.evidence();
    if (!evidence) {
        s += "null";
    } else {
        const ReadingEvidence& e = *evidence;
        s += "{\"page\": \"" + std::string(CodePageName(e.page)) + "\", \"runner_up\": \"" +
             CodePageName(e.runnerUp) +
             "\", \"margin\": " + TrimmedDecimal(e.margin, NumberFormat{"."}) +
             ", \"ambiguous\": " + (e.ambiguous ? "true" : "false") + "}";
    }
    // A file with no kept letters ends here, so "distance" never appears without "letters".
    if (file.letters().empty()) return s;
    s += ", \"letters\": [";
    for (std::size_t i = 0; i < file.letters().size(); ++i) {
        s += (i ? ", " : "") + std::to_string(file.letters()[i]);
    }
    return s + "], \"distance\": " +
           (file.distance() ? TrimmedDecimal(*file.distance(), NumberFormat{"."}) : "null");
}

Result<FileEvidence> ReadFileEvidence(const JsonValue& object) {
    using R = Result<FileEvidence>;
    FileEvidence file;
    if (const JsonValue* n = object.find("uncounted_chars")) {
        const std::optional<std::int64_t> count = n->asInt64();
        if (!count || *count < 0) return R::Error("a file's \"uncounted_chars\" is no count");
        file.uncounted = *count;
    }
    if (const JsonValue* letters = object.find("letters")) {
        // The array is positional, Russian slots first, so with another length the counts could
        // not be matched to their letters.
        if (!letters->isArray() || letters->array().size() != kRusSlots + kEngSlots) {
            return R::Error("a file's \"letters\" are not the counts of its 59 letters");
        }
        for (const JsonValue& n : letters->array()) {
            const std::optional<std::int64_t> count = n.asInt64();
            if (!count || *count < 0) return R::Error("a file's \"letters\" are not counts");
            file.letters.push_back(*count);
        }
    }
    const JsonValue* d = object.find("detection");
    // An absent or null detection is no error. The letters are read before this return so that
    // they are kept in that case too.
    if (!d || d->isNull()) return file;
    // A detection that is not an object leaves all four pointers null, and the single check below
    // then rejects it.
    const JsonValue* page = d->isObject() ? d->find("page") : nullptr;
    const JsonValue* runnerUp = d->isObject() ? d->find("runner_up") : nullptr;
    const JsonValue* margin = d->isObject() ? d->find("margin") : nullptr;
    const JsonValue* ambiguous = d->isObject() ? d->find("ambiguous") : nullptr;
    const auto pageOf = [](const JsonValue* v) {
        return v && v->isString() ? CodePageNamed(v->string()) : std::nullopt;
    };
    double m = 0.0;
    if (margin) {
        if (const std::optional<double> read = margin->asDouble()) m = *read;
    }
    // A margin of the wrong kind may leave m at 0, which is finite, so isNumber has to be asked as
    // well.
    if (!pageOf(page) || !pageOf(runnerUp) || !margin || !margin->isNumber() || !std::isfinite(m) ||
        !ambiguous || !ambiguous->isBool()) {
        return R::Error("a file's \"detection\" lacks its page, runner-up, margin or ambiguity");
    }
    file.detection = ReadingEvidence{*pageOf(page), *pageOf(runnerUp), ambiguous->boolean(), m};
    return file;
}

}  // namespace tallix
