#include "results/run_json.h"

#include "core/char_class.h"
#include "results/json_value.h"

namespace tallix {

namespace {

using R = Result<RunJson>;

const JsonValue* Member(const JsonValue& object, std::string_view key, JsonValue::Kind kind) {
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
    if (!n || *n < 0) return false;
    out = *n;
    return true;
}

bool ReadShare(const JsonValue& object, std::string_view key, float& out) {
    const JsonValue* v = object.find(key);
    const auto d = v ? v->asDouble() : std::nullopt;
    if (!d || *d < 0 || *d > 100) return false;
    out = static_cast<float>(*d);
    return true;
}

Status ReadFiles(const JsonValue& doc, RunJson& run) {
    const JsonValue* files = Member(doc, "files", JsonValue::Kind::Array);
    if (!files) return Status::Error(Missing("files", "array"));
    for (const JsonValue& f : files->array()) {
        const JsonValue* name = Member(f, "name", JsonValue::Kind::String);
        const JsonValue* path = Member(f, "path", JsonValue::Kind::String);
        const JsonValue* status = Member(f, "status", JsonValue::Kind::String);
        if (!name || !path || !status) return Status::Error("a file without name, path or status");
        RunJsonFile file{name->string(), path->string(), status->string(), {}, {}, 0, false};
        const bool changed = file.status == "changed";
        if (file.status == "counted" || changed) {
            const JsonValue* page = Member(f, "code_page", JsonValue::Kind::String);
            if (!page || !ReadCount(f, "bytes", file.bytes)) {
                return Status::Error("a counted file without code page or bytes");
            }
            file.codePage = page->string();
            if (const JsonValue* b = Member(f, "binary", JsonValue::Kind::Bool)) {
                file.binary = b->boolean();
            }
            run.binaryFiles += file.binary;
        } else if (file.status != "failed" && file.status != "skipped") {
            return Status::Error("a file of unknown status \"" + file.status + "\"");
        }
        if (file.status != "counted") {
            const JsonValue* reason = Member(f, "reason", JsonValue::Kind::String);
            if (!reason)
                return Status::Error("a file that was not counted as planned without a reason");
            file.reason = reason->string();
        }
        run.files.push_back(std::move(file));
    }
    return Status::Ok();
}

Status ReadCharacters(const JsonValue& doc, RunJson& run) {
    const JsonValue* chars = Member(doc, "characters", JsonValue::Kind::Array);
    if (!chars) return Status::Error(Missing("characters", "array"));
    std::array<bool, kFlatSlotCount> seen{};
    for (const JsonValue& c : chars->array()) {
        const JsonValue* cls = Member(c, "class", JsonValue::Kind::String);
        const JsonValue* label = Member(c, "label", JsonValue::Kind::String);
        if (!cls || !label) return Status::Error("a character without class or label");
        int flat = 0;
        for (CharClass k : kAllClasses) {
            if (cls->string() != ClassName(k)) continue;
            for (int s = 1; s <= SlotCount(k) && flat == 0; ++s) {
                if (LabelUtf8(k, s) == label->string()) flat = FlatIndex(k, s);
            }
        }
        if (flat == 0 || seen[flat]) {
            return Status::Error("an unknown or repeated character " + label->string() +
                                 " of class " + cls->string());
        }
        seen[flat] = true;
        const auto i = static_cast<std::size_t>(flat);
        const JsonValue* file = Member(c, "best_file", JsonValue::Kind::String);
        std::int64_t count = 0;
        if (!ReadCount(c, "count", count) || !ReadShare(c, "best_share", run.recordShare[i]) ||
            !file) {
            return Status::Error("the character " + label->string() + " of class " + cls->string() +
                                 " lacks its count or best share");
        }
        if (!ReadShare(c, "highest_share", run.highestShare[i])) {
            return Status::Error(
                "no \"highest_share\" of the characters (output of an older tallix-cli)");
        }
        run.totals[i] = count;
        run.recordFile[i] = file->string();
    }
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

}  // namespace

Result<RunJson> ReadRunJson(std::string_view text) {
    auto parsed = ParseJson(text);
    if (!parsed) return R::Error(parsed.error());
    const JsonValue& doc = *parsed;
    if (!doc.isObject()) return R::Error("not an object");
    RunJson run;
    const JsonValue* runKind = Member(doc, "run", JsonValue::Kind::String);
    if (!runKind || (runKind->string() != "file" && runKind->string() != "folder")) {
        return R::Error(Missing("run", "kind"));
    }
    run.folderRun = runKind->string() == "folder";
    if (const JsonValue* paths = Member(doc, "paths", JsonValue::Kind::Array)) {
        for (const JsonValue& p : paths->array()) {
            if (!p.isString()) return R::Error("a path that is not a string");
            run.paths.push_back(p.string());
        }
    } else if (const JsonValue* path = Member(doc, "path", JsonValue::Kind::String)) {
        run.paths.push_back(path->string());
    } else {
        return R::Error(Missing("path", "string"));
    }
    if (run.paths.empty()) return R::Error("no path");
    if (Status s = ReadFiles(doc, run); !s) return R(s);
    if (Status s = ReadCharacters(doc, run); !s) return R(s);
    std::int64_t n = 0;
    if (ReadCount(doc, "subfolders_left_out", n))
        run.subfoldersLeftOut = static_cast<std::size_t>(n);
    if (ReadCount(doc, "folder_links_not_followed", n))
        run.folderLinks = static_cast<std::size_t>(n);
    return run;
}

}  // namespace tallix
