#include "results/machine_output.h"

#include <functional>

#include "results/text_escape.h"

namespace tallix {

ResultLists MachineRows(const StatsState& st) { return BuildRows(st, NumberFormat{"."}); }

namespace {

// Calls `each` for every character in output order with its totals row and its records row.
void ForEachCharacter(const ResultLists& rows,
                      const std::function<void(const ResultRow&, const ResultRow&)>& each) {
    for (CharClass c : kAllClasses) {
        const ResultRows& records = rows[RecordsListOf(c)];  // in slot order
        for (const ResultRow& r : SortedRows(rows[TotalsListOf(c)], kDefaultSortColumn)) {
            each(r, records[static_cast<std::size_t>(r.slot.slot - 1)]);
        }
    }
}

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
    if (f.outcome == FileOutcome::Counted) {
        s += ", \"code_page\": \"" + std::string(CodePageName(f.page)) +
             "\", \"bytes\": " + std::to_string(f.length);
    } else {
        s += ", \"reason\": " + JsonString(f.reason);
    }
    return s + "}";
}

std::string CharacterObject(const ResultRow& total, const ResultRow& record) {
    return "{\"class\": \"" + std::string(ClassName(total.slot.cls)) +
           "\", \"label\": " + JsonString(total.cells[0]) + ", \"count\": " + total.cells[1] +
           ", \"share\": " + total.cells[2] + ", \"best_share\": " + record.cells[1] +
           ", \"best_file\": " + JsonString(record.cells[2]) + "}";
}

void AppendArray(std::string& out, const char* key, const std::vector<std::string>& items,
                 bool last) {
    out += "  \"" + std::string(key) + "\": [";
    for (std::size_t i = 0; i < items.size(); ++i) {
        out += i == 0 ? "\n    " : ",\n    ";
        out += items[i];
    }
    out += items.empty() ? "]" : "\n  ]";
    out += last ? "\n" : ",\n";
}

}  // namespace

std::string CsvOutput(const ResultLists& rows) {
    std::string out = "class,label,count,share,best_share,best_file\r\n";
    ForEachCharacter(rows, [&out](const ResultRow& total, const ResultRow& record) {
        out += ClassName(total.slot.cls);
        out += ',' + CsvField(total.cells[0]) + ',' + total.cells[1] + ',' + total.cells[2] + ',' +
               record.cells[1] + ',' + CsvField(ValidUtf8(record.cells[2])) + "\r\n";
    });
    return out;
}

std::string JsonOutput(const std::string& path, const RunOutcome& outcome, const StatsState& st,
                       const ResultLists& rows) {
    Count classTotal[kClassCount] = {};
    for (int k = 0; k < kClassCount; ++k) {
        const CharClass c = kAllClasses[k];
        for (int s = 1; s <= SlotCount(c); ++s) classTotal[k] += st.Total(c, s);
    }
    std::vector<std::string> files;
    files.reserve(outcome.files.size());
    for (const FileRecord& f : outcome.files) files.push_back(FileObject(f));
    std::vector<std::string> characters;
    ForEachCharacter(rows, [&characters](const ResultRow& total, const ResultRow& record) {
        characters.push_back(CharacterObject(total, record));
    });

    std::string out = "{\n";
    out += "  \"path\": " + JsonString(path) + ",\n";
    out += std::string("  \"run\": \"") + (outcome.kind == RunKind::Folder ? "folder" : "file") +
           "\",\n";
    out += "  \"total_chars\": " + std::to_string(st.totalChars) + ",\n";
    out += "  \"totals\": {\"rus\": " + std::to_string(classTotal[0]) +
           ", \"eng\": " + std::to_string(classTotal[1]) +
           ", \"sign\": " + std::to_string(classTotal[2]) + "},\n";
    out += "  \"files_counted\": " + std::to_string(outcome.counted()) + ",\n";
    out += "  \"files_not_counted\": " + std::to_string(outcome.notCounted()) + ",\n";
    AppendArray(out, "files", files, false);
    AppendArray(out, "characters", characters, true);
    out += "}\n";
    return out;
}

}  // namespace tallix
