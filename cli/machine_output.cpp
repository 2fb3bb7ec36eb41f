/*
 * Turns the counts of a run into CSV or JSON text. CharacterRows comes first: it joins each
 * character's total with its record share and file, and both formats are then written from such
 * rows. The writers build their whole text in memory and return it, leaving the output itself to
 * the caller. File names stay raw in the rows and are escaped only when a format writes them.
 */
#include "cli/machine_output.h"

#include "cli/text_escape.h"
#include "core/result_lists.h"

namespace tallix::cli {

std::vector<CharacterRow> CharacterRows(const StatsState& state) {
    StatsState st = state;  // vivod sets TotalChars; the caller's record stays as it is
    // The separator is a point whatever the user's locale, because the shares go unquoted into CSV
    // and as bare numbers into JSON, where a comma would split the field or break the syntax.
    ResultLists lists = vivod(st, NumberFormat{"."});
    const ListId general[] = {ListId::LV, ListId::LV1, ListId::LV2};
    const ListId details[] = {ListId::LVfile, ListId::LVFileEng, ListId::LvFileSing};
    std::vector<CharacterRow> out;
    for (int k = 0; k < kClassCount; ++k) {
        ResultRows rows = lists[general[k]];
        SortRows(rows, 0);
        const ResultRows& best = lists[details[k]];  // still in slot order
        // Slots count from 1, so the row of slot 3 finds its record at index 2, wherever sorting
        // has moved the row. Sorting the details list as well would give characters the records of
        // others.
        for (const ResultRow& r : rows) {
            const ResultRow& b = best[static_cast<std::size_t>(r.slot.slot - 1)];
            out.push_back({r.slot.cls, r.cells[0], st.Sum(r.slot.cls, r.slot.slot), r.cells[2],
                           b.cells[1], b.cells[2]});
        }
    }
    return out;
}

std::string CsvOutput(const std::vector<CharacterRow>& rows) {
    std::string out = "class,label,count,share,best_share,best_file\r\n";
    for (const CharacterRow& r : rows) {
        out += ClassName(r.cls);
        out += ',' + CsvField(r.label) + ',' + std::to_string(r.count) + ',' + r.share + ',' +
               r.bestShare + ',' + CsvField(ValidUtf8(r.bestFile)) + "\r\n";
    }
    return out;
}

namespace {

const char* OutcomeName(FileOutcome o) {
    switch (o) {
        case FileOutcome::Counted:
            return "counted";
        case FileOutcome::Failed:
            return "failed";
        case FileOutcome::Skipped:
            return "skipped";
    }
    return "";
}

std::string FileObject(const FileRecord& f) {
    std::string s = "{\"name\": " + JsonString(f.name) + ", \"path\": " + JsonString(f.path) +
                    ", \"status\": \"" + OutcomeName(f.outcome) + "\"";
    // A reader must look at the status first: the code page and length are there only for a
    // counted file, and the reason only for the others.
    if (f.outcome == FileOutcome::Counted) {
        s += ", \"code_page\": \"" + std::string(CodePageName(f.page)) +
             "\", \"bytes\": " + std::to_string(f.length);
    } else {
        s += ", \"reason\": " + JsonString(f.reason);
    }
    return s + "}";
}

std::string CharacterObject(const CharacterRow& r) {
    return "{\"class\": \"" + std::string(ClassName(r.cls)) +
           "\", \"label\": " + JsonString(r.label) + ", \"count\": " + std::to_string(r.count) +
           ", \"share\": " + r.share + ", \"best_share\": " + r.bestShare +
           ", \"best_file\": " + JsonString(r.bestFile) + "}";
}

// Writes one member of the top-level object. The comma goes before each item but the first, so
// none trails; an empty list gives "[]" on one line. The key is not escaped and must be a plain
// literal.
template <typename T, typename F>
void AppendArray(std::string& out, const char* key, const std::vector<T>& items, F object,
                 bool last) {
    out += "  \"" + std::string(key) + "\": [";
    for (std::size_t i = 0; i < items.size(); ++i) {
        out += i == 0 ? "\n    " : ",\n    ";
        out += object(items[i]);
    }
    out += items.empty() ? "]" : "\n  ]";
    out += last ? "\n" : ",\n";
}

}  // namespace

std::string JsonOutput(const std::string& path, const RunOutcome& outcome, const StatsState& st,
                       const std::vector<CharacterRow>& rows) {
    // Slots run from 1 to SlotCount inclusive. The totals below are named by index, so kAllClasses
    // must keep the Russian, English, signs order.
    Count classTotal[kClassCount] = {};
    for (int k = 0; k < kClassCount; ++k) {
        const CharClass c = kAllClasses[k];
        for (int s = 1; s <= SlotCount(c); ++s) classTotal[k] += st.Sum(c, s);
    }
    std::string out = "{\n";
    out += "  \"path\": " + JsonString(path) + ",\n";
    out += std::string("  \"run\": \"") + (outcome.kind == RunKind::Folder ? "folder" : "file") +
           "\",\n";
    out += "  \"total_chars\": " + std::to_string(st.TotalChars) + ",\n";
    out += "  \"totals\": {\"rus\": " + std::to_string(classTotal[0]) +
           ", \"eng\": " + std::to_string(classTotal[1]) +
           ", \"sign\": " + std::to_string(classTotal[2]) + "},\n";
    out += "  \"files_counted\": " + std::to_string(outcome.counted()) + ",\n";
    out += "  \"files_not_counted\": " + std::to_string(outcome.notCounted()) + ",\n";
    // Only the closing member passes true, which drops its comma; a member added after
    // "characters" must take that over.
    AppendArray(out, "files", outcome.files, FileObject, false);
    AppendArray(out, "characters", rows, CharacterObject, true);
    out += "}\n";
    return out;
}

}  // namespace tallix::cli
