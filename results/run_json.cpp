/*
 * Reads the JSON output of a run back into a RunJson and refuses it with a message at the first
 * thing that does not fit. ReadRunJson parses the text and settles the version first, because the
 * version decides which members may appear. The steps after it fill one RunJson in turn: paths,
 * totals, files, characters, n-grams and all characters. Many helpers return an error without its
 * subject, which the caller puts in front. The totals and shares that the output states go to
 * run.stated, apart from the counts and files themselves.
 */
#include "results/run_json.h"

#include <algorithm>
#include <initializer_list>

#include "core/char_class.h"
#include "results/all_characters_json.h"
#include "results/json_value.h"
#include "results/ngram_output.h"
#include "results/quoting.h"

namespace tallix {

namespace {

using R = Result<RunJson>;

// A member of an object of the output, and the version that brought it.
struct Known {
    std::string_view name;
    // A member listed without a number belongs to version 1 and is accepted in every version.
    int since = 1;
};

// The members of the run, a file, a character and the class totals. "compare" and what a
// comparison adds to each character are passed over: a merge compares anew.
constexpr Known kRunMembers[] = {{"version"},
                                 {"path"},
                                 {"paths"},
                                 {"run"},
                                 {"total_chars"},
                                 {"totals"},
                                 {"files_counted"},
                                 {"files_not_counted"},
                                 {"files_binary"},
                                 {"subfolders_left_out"},
                                 {"folder_links_not_followed"},
                                 {"files_changed"},
                                 {"uncounted_chars", 3},
                                 {"files_ambiguous", 3},
                                 {"compare"},
                                 {"files"},
                                 {"characters"},
                                 {"ngrams", 2},
                                 {"all_characters", 3}};
constexpr Known kFileMembers[] = {
    {"name"},         {"path"},       {"status"},     {"code_page"},
    {"bytes"},        {"binary"},     {"reason"},     {"uncounted_chars", 3},
    {"detection", 3}, {"letters", 3}, {"distance", 3}};
constexpr Known kCharacterMembers[] = {
    {"class"},     {"label"},         {"count"},        {"share"},      {"best_share"},
    {"best_file"}, {"highest_share"}, {"letter_share"}, {"norm_share"}, {"difference"}};
constexpr Known kClassTotalMembers[] = {{"rus"}, {"eng"}, {"sign"}};

// Refuses a member that the output's version does not have: what it holds would be lost.
template <std::size_t N>
Status OnlyKnownMembers(const JsonValue& object, const Known (&known)[N], int version) {
    // Looks at names only; whether a member is present and of the right kind is left to the
    // readers. The message starts with its verb, so the caller must put the subject before it, as
    // in "the run has a member ...".
    for (const JsonMember& m : object.object()) {
        const auto k = std::find_if(std::begin(known), std::end(known),
                                    [&m](const Known& x) { return x.name == m.key; });
        // A member that is newer than the output's version is refused like an unknown one:
        // "ngrams" passes in version 2 but not in version 1.
        if (k == std::end(known) || k->since > version) {
            return Status::Error("has a member " + QuoteValue(m.key) + ", which version " +
                                 std::to_string(version) + " of the output does not have");
        }
    }
    return Status::Ok();
}

const JsonValue* Member(const JsonValue& object, std::string_view key, JsonValue::Kind kind) {
    // A member of the wrong kind gives nullptr just like an absent one. Code that must tell the
    // two apart calls find itself.
    const JsonValue* v = object.find(key);
    return v && v->kind() == kind ? v : nullptr;
}

std::string Missing(std::string_view key, const char* what) {
    return "no \"" + std::string(key) + "\" " + what;
}

// A count of things: a whole number from 0 up.
bool ReadCount(const JsonValue& object, std::string_view key, std::int64_t& out) {
    const JsonValue* v = object.find(key);
    if (!v) return false;
    const auto n = v->asInt64();
    // out is written only on success, so after a failure it still holds what the caller put there.
    if (!n || *n < 0) return false;
    out = *n;
    return true;
}

// A count that an output may lack; present, it must be a count.
Status ReadOptionalCount(const JsonValue& object, std::string_view key,
                         std::optional<std::int64_t>& out) {
    // An absent member is no error and leaves out untouched, so a caller that reuses the variable
    // has to reset it.
    if (object.find(key) == nullptr) return Status::Ok();
    std::int64_t n = 0;
    if (!ReadCount(object, key, n)) {
        return Status::Error("\"" + std::string(key) + "\" is not a whole number from 0");
    }
    out = n;
    return Status::Ok();
}

template <typename T>
bool ReadShare(const JsonValue& object, std::string_view key, T& out) {
    const JsonValue* v = object.find(key);
    const auto d = v ? v->asDouble() : std::nullopt;
    // Shares are percentages, and both 0 and 100 are allowed. The range is checked on the double,
    // before the cast to the type of the field being filled.
    if (!d || *d < 0 || *d > 100) return false;
    out = static_cast<T>(*d);
    return true;
}

// The output's version: 1 when it has none (written before the member existed).
Result<int> ReadVersion(const JsonValue& doc) {
    const JsonValue* v = doc.find("version");
    if (v == nullptr) return 1;
    if (!v->isNumber()) {
        return Result<int>::Error(std::string("\"version\" is ") + JsonKindName(v->kind()) +
                                  ", expected a number");
    }
    const auto n = v->asInt64();
    // Everything else falls through to the error: a number below 1, one above kRunJsonVersion, or
    // one that has no int64 value. The hint about a later tallix-cli is added only for a number
    // above the range.
    if (n && *n >= 1 && *n <= kRunJsonVersion) return static_cast<int>(*n);
    // A number's text is digits, signs, a point and exponents: nothing to quote.
    return Result<int>::Error(
        "of format version " + v->numberText() + ", where this tallix-cli reads " +
        (kRunJsonVersion == 1 ? "version 1" : "versions 1 to " + std::to_string(kRunJsonVersion)) +
        (n && *n > kRunJsonVersion ? " (written by a later tallix-cli?)" : ""));
}

// Reads one entry of "files" and appends it to run.files once all its checks have passed. Errors
// lack a subject; ReadFiles adds the file's number and path.
Status ReadFile(const JsonValue& f, int version, RunJson& run) {
    if (!f.isObject()) return Status::Error("is not an object");
    if (Status s = OnlyKnownMembers(f, kFileMembers, version); !s) return s;
    const JsonValue* name = Member(f, "name", JsonValue::Kind::String);
    const JsonValue* path = Member(f, "path", JsonValue::Kind::String);
    const JsonValue* status = Member(f, "status", JsonValue::Kind::String);
    if (!name || !path || !status) return Status::Error("has no name, path or status");
    RunJsonFile file{name->string(), path->string(), status->string(), {}, {}, 0, false, {}};
    // Code page, bytes, the binary flag and the evidence are read only for a counted file; for the
    // others the fields keep their empty values.
    if (file.counted()) {
        const JsonValue* page = Member(f, "code_page", JsonValue::Kind::String);
        if (!page || !ReadCount(f, "bytes", file.bytes)) {
            return Status::Error("was counted but has no code page or bytes");
        }
        file.codePage = page->string();
        // "binary" may be absent, which leaves the flag false; present with another kind, it is an
        // error.
        if (const JsonValue* b = f.find("binary")) {
            if (!b->isBool()) return Status::Error("has a \"binary\" that is not true or false");
            file.binary = b->boolean();
        }
        // The flag adds 0 or 1, so binaryFiles is tallied from the entries themselves, while the
        // number the output states is kept in run.stated.filesBinary.
        run.binaryFiles += file.binary;
        auto evidence = ReadFileEvidence(f);
        if (!evidence) return evidence.status();
        file.evidence = std::move(*evidence);
    } else if (file.status != "failed" && file.status != "skipped") {
        return Status::Error("has an unknown status " + QuoteValue(file.status));
    }
    // The test is on the exact status and not on counted(), so a status that counted() accepts
    // under another name would need a reason as well as its code page and bytes.
    if (file.status != "counted") {
        const JsonValue* reason = Member(f, "reason", JsonValue::Kind::String);
        if (!reason) return Status::Error("was not counted as planned and has no reason");
        file.reason = reason->string();
    }
    run.files.push_back(std::move(file));
    return Status::Ok();
}

Status ReadFiles(const JsonValue& doc, int version, RunJson& run) {
    const JsonValue* files = Member(doc, "files", JsonValue::Kind::Array);
    if (!files) return Status::Error(Missing("files", "array"));
    const JsonValue::Array& all = files->array();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (Status s = ReadFile(all[i], version, run); !s) {
            // The path is looked up again because ReadFile may have failed for want of it; without
            // a string here the message names the file by number alone. Numbers start at 1, so a
            // bad first entry reads "file 1 (a.txt) has an unknown status ...".
            const JsonValue* path = all[i].find("path");
            return Status::Error(
                "file " + std::to_string(i + 1) +
                (path && path->isString() ? " (" + QuoteName(path->string()) + ")" : "") + " " +
                s.error());
        }
    }
    return Status::Ok();
}

Status ReadCharacters(const JsonValue& doc, int version, RunJson& run) {
    const JsonValue* chars = Member(doc, "characters", JsonValue::Kind::Array);
    if (!chars) return Status::Error(Missing("characters", "array"));
    // One flag per flat index. It catches a character given twice during the loop and one never
    // given after it, so each slot is filled exactly once, whatever the order of the array.
    std::array<bool, kFlatSlotCount> seen{};
    for (const JsonValue& c : chars->array()) {
        if (!c.isObject()) return Status::Error("a character that is not an object");
        if (Status s = OnlyKnownMembers(c, kCharacterMembers, version); !s) {
            return Status::Error("a character " + s.error());
        }
        const JsonValue* cls = Member(c, "class", JsonValue::Kind::String);
        const JsonValue* label = Member(c, "label", JsonValue::Kind::String);
        if (!cls || !label) return Status::Error("a character without class or label");
        // 0 stands for "not found", which relies on FlatIndex never giving 0 for a real slot.
        int flat = 0;
        for (CharClass k : kAllClasses) {
            // The label is searched only among the slots of the class the entry names, so a known
            // label under the wrong class is refused as unknown.
            if (cls->string() != ClassName(k)) continue;
            for (int s = 1; s <= SlotCount(k) && flat == 0; ++s) {
                if (LabelUtf8(k, s) == label->string()) flat = FlatIndex(k, s);
            }
        }
        if (flat == 0 || seen[static_cast<std::size_t>(flat)]) {
            return Status::Error("an unknown or repeated character " + QuoteValue(label->string()) +
                                 " of class " + QuoteValue(cls->string()));
        }
        const auto i = static_cast<std::size_t>(flat);
        seen[i] = true;
        const JsonValue* file = Member(c, "best_file", JsonValue::Kind::String);
        std::int64_t count = 0;
        // The shares go straight into the run while the checks are still going on. A failure can
        // leave the slot half filled, which does no harm because ReadRunJson then returns the
        // error and drops the run.
        if (!ReadCount(c, "count", count) || !ReadShare(c, "best_share", run.recordShare[i]) ||
            !ReadShare(c, "share", run.stated.shares[i]) || !file) {
            return Status::Error("the character " + label->string() + " of class " + cls->string() +
                                 " lacks its count, share or best share");
        }
        // Checked apart from the other numbers so that an output without this member gets a
        // message that tells its cause.
        if (!ReadShare(c, "highest_share", run.highestShare[i])) {
            return Status::Error(
                "no \"highest_share\" of the characters (output of an older tallix-cli)");
        }
        run.totals[i] = count;
        run.recordFile[i] = file->string();
    }
    // Only now can a gap be known. The first one in the order of classes and slots is reported.
    for (CharClass k : kAllClasses) {
        for (int s = 1; s <= SlotCount(k); ++s) {
            if (!seen[static_cast<std::size_t>(FlatIndex(k, s))]) {
                return Status::Error("the character " + LabelUtf8(k, s) + " of class " +
                                     ClassName(k) + " is missing");
            }
        }
    }
    return Status::Ok();
}

// Accepts "paths", "path" or both, and leaves at least one entry in run.paths on success. Given
// both, "path" has to repeat the first entry: with paths a and b, a passes and b is refused.
Status ReadPaths(const JsonValue& doc, RunJson& run) {
    const JsonValue* path = Member(doc, "path", JsonValue::Kind::String);
    if (const JsonValue* paths = Member(doc, "paths", JsonValue::Kind::Array)) {
        for (const JsonValue& p : paths->array()) {
            if (!p.isString()) return Status::Error("a path that is not a string");
            run.paths.push_back(p.string());
        }
        // The test for empty comes first because paths[0] must not be read from an empty vector.
        if (path && (run.paths.empty() || path->string() != run.paths[0])) {
            return Status::Error("\"path\" is not the first of \"paths\"");
        }
    } else if (path) {
        run.paths.push_back(path->string());
    } else {
        return Status::Error(Missing("path", "string"));
    }
    // Reached with nothing read when "paths" is an empty array and there is no "path".
    if (run.paths.empty()) return Status::Error("no path");
    return Status::Ok();
}

// Stores the totals as the output states them; they are not compared here with the sums of the
// characters or the number of files.
Status ReadTotals(const JsonValue& doc, int version, RunJson& run) {
    if (!ReadCount(doc, "total_chars", run.stated.totalChars)) {
        return Status::Error("no \"total_chars\" that is a whole number from 0");
    }
    const JsonValue* totals = Member(doc, "totals", JsonValue::Kind::Object);
    if (!totals) return Status::Error(Missing("totals", "object"));
    if (Status s = OnlyKnownMembers(*totals, kClassTotalMembers, version); !s) {
        return Status::Error("\"totals\" " + s.error());
    }
    // k is the position of the class in kAllClasses, and classTotals is indexed by the same
    // position.
    for (int k = 0; k < kClassCount; ++k) {
        if (!ReadCount(*totals, ClassName(kAllClasses[k]),
                       run.stated.classTotals[static_cast<std::size_t>(k)])) {
            return Status::Error("no \"totals\" of class " +
                                 std::string(ClassName(kAllClasses[k])));
        }
    }
    // These four stay without a value when the output lacks them, so "not stated" remains distinct
    // from a stated 0.
    for (auto [key, out] : {std::pair{"files_counted", &run.stated.filesCounted},
                            std::pair{"files_not_counted", &run.stated.filesNotCounted},
                            std::pair{"files_binary", &run.stated.filesBinary},
                            std::pair{"files_changed", &run.stated.filesChanged}}) {
        if (Status s = ReadOptionalCount(doc, key, *out); !s) return s;
    }
    // The two targets below are plain numbers without an empty state, so the value passes through
    // n and an absent member becomes 0.
    std::optional<std::int64_t> n;
    for (auto [key, out] : {std::pair{"subfolders_left_out", &run.subfoldersLeftOut},
                            std::pair{"folder_links_not_followed", &run.folderLinks}}) {
        // Needed because ReadOptionalCount leaves n alone when the member is absent. Without the
        // reset, an output with 5 subfolders left out and no "folder_links_not_followed" would
        // give 5 links too.
        n.reset();
        if (Status s = ReadOptionalCount(doc, key, n); !s) return s;
        *out = static_cast<std::size_t>(n.value_or(0));
    }
    // Only the kind is checked; the contents are not read.
    if (const JsonValue* compare = doc.find("compare"); compare && !compare->isObject()) {
        return Status::Error("\"compare\" is not an object");
    }
    return Status::Ok();
}

}  // namespace

Result<RunJson> ReadRunJson(std::string_view text) {
    auto parsed = ParseJson(text);
    if (!parsed) return R::Error(parsed.error());
    const JsonValue& doc = *parsed;
    if (!doc.isObject()) return R::Error("not an object");
    // Settled before the members are checked, so an output of a later version is refused for its
    // version and not for the first member unknown here.
    const Result<int> version = ReadVersion(doc);
    if (!version) return R(version.status());
    const JsonValue* runKind = Member(doc, "run", JsonValue::Kind::String);
    if (!runKind || (runKind->string() != "file" && runKind->string() != "folder")) {
        return R::Error(Missing("run", "kind"));
    }
    // Has to come before the steps below, which look up only the members they know and would pass
    // over an extra one in silence.
    if (Status s = OnlyKnownMembers(doc, kRunMembers, *version); !s)
        return R::Error("the run " + s.error());
    // Local until the end: a step that fails returns its error, and the partly filled run goes
    // with it.
    RunJson run;
    run.folderRun = runKind->string() == "folder";
    if (Status s = ReadPaths(doc, run); !s) return R(s);
    if (Status s = ReadTotals(doc, *version, run); !s) return R(s);
    if (Status s = ReadFiles(doc, *version, run); !s) return R(s);
    if (Status s = ReadCharacters(doc, *version, run); !s) return R(s);
    // No version is passed here or to ReadAllCharacters: the member check above has already
    // refused "ngrams" before version 2 and "all_characters" before version 3.
    if (Status s = ReadNgramJson(doc, run.ngrams); !s) return R(s);
    auto all = ReadAllCharacters(doc);
    if (!all) return R::Error(all.error());
    run.allCharacters = std::move(*all);
    return run;
}

}  // namespace tallix
