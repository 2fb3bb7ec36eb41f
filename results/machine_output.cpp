/*
 * Turns the rows and totals of a run into the CSV and JSON outputs. ForEachCharacter walks the
 * rows for both formats and pairs a character's total with its record, so the two list characters
 * in the same order. Count and share cells are pasted in as they stand, so the rows have to come
 * from MachineRows, whose numbers use a point. WriteJsonOutput builds the head of the object, then
 * sends the file list and the tail through a PieceWriter; JsonOutput takes the same path with a
 * sink that gathers a string.
 */
#include "results/machine_output.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <optional>

#include "results/evidence_json.h"
#include "results/ngram_output.h"
#include "results/run_json.h"
#include "results/sort_order.h"
#include "results/text_escape.h"

namespace tallix {

ResultLists MachineRows(const StatsState& st) { return BuildRows(st, NumberFormat{"."}); }

namespace {

// Calls `each` for every character in output order with its totals row and its records row.
void ForEachCharacter(const ResultLists& rows,
                      const std::function<void(const ResultRow&, const ResultRow&)>& each) {
    for (CharClass c : kAllClasses) {
        const ResultRows& records = rows[RecordsListOf(c)];  // in slot order
        // A copy, because the caller's rows are const and sorting changes the order.
        ResultRows totals = rows[TotalsListOf(c)];
        SortRows(TotalsListOf(c), totals, kDefaultSortColumn);
        for (const ResultRow& r : totals) {
            // Slots count from 1, so slot 33 is record 32. The sorted totals and the unsorted
            // records meet through the slot, not through their position in the lists.
            each(r, records[static_cast<std::size_t>(r.slot.slot - 1)]);
        }
    }
}

const char* OutcomeName(FileOutcome o) {
    switch (o) {
        case FileOutcome::Counted:
            return "counted";
        case FileOutcome::Changed:
            return "changed";
        case FileOutcome::Failed:
            return "failed";
        case FileOutcome::Skipped:
            return "skipped";
    }
    // Reached only by a value that no case lists; the status is then an empty text.
    return "";
}

std::string FileObject(const FileRecord& f) {
    std::string s = "{\"name\": " + JsonString(f.name) + ", \"path\": " + JsonString(f.path()) +
                    ", \"status\": \"" + OutcomeName(f.outcome) + "\"";
    // This test and the one for "reason" are separate: a file for which counted() holds while its
    // outcome is not Counted gets both its measures and a reason. FileEvidenceMembers follows
    // without a separator, so what it returns must be empty or start with its own comma.
    if (f.counted()) {
        s += ", \"code_page\": \"" + std::string(CodePageName(f.page)) +
             "\", \"bytes\": " + std::to_string(f.length) +
             ", \"binary\": " + (f.binary ? "true" : "false") + FileEvidenceMembers(f);
    }
    if (f.outcome != FileOutcome::Counted) s += ", \"reason\": " + JsonString(f.reason());
    return s + "}";
}

// A single-precision value with 9 significant digits, a point as separator whatever the
// locale: enough for the same float to be read back.
std::string FloatText(float value) {
    // The longest form, such as -1.23456789e-38, takes 15 characters, so the buffer has room to
    // spare.
    char buf[32];
    const auto [end, ec] =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 9);
    return ec == std::errc() ? std::string(buf, end) : "0";
}

const NumberFormat kPoint{"."};

// Null for nothing and for an infinite value, which JSON cannot write.
std::string JsonNumber(const std::optional<double>& v, int places = 4) {
    return v && std::isfinite(*v) ? TrimmedDecimal(*v, kPoint, places) : "null";
}

// Builds one entry of "characters" from the two rows of the same slot. Label and file name go
// through JsonString; the count and share cells go in unquoted and must therefore already be valid
// JSON numbers.
std::string CharacterObject(const ResultRow& total, const ResultRow& record, float highest,
                            const Comparison* compare) {
    std::string s = "{\"class\": \"" + std::string(ClassName(total.slot.cls)) +
                    "\", \"label\": " + JsonString(total.cells[0]) +
                    ", \"count\": " + total.cells[1] + ", \"share\": " + total.cells[2] +
                    ", \"best_share\": " + record.cells[1] +
                    ", \"best_file\": " + JsonString(record.cells[2]) +
                    ", \"highest_share\": " + FloatText(highest);
    if (compare != nullptr) {
        const std::optional<Comparison::Letter> letter = compare->Of(total.slot);
        // The three keys are written even when the letter is absent, with null as value, so that
        // the objects of one output all have the same members.
        s += ", \"letter_share\": " +
             JsonNumber(letter ? std::optional<double>(letter->letterShare) : std::nullopt) +
             ", \"norm_share\": " + JsonNumber(letter ? letter->normShare : std::nullopt) +
             ", \"difference\": " + JsonNumber(letter ? letter->difference : std::nullopt);
    }
    return s + "}";
}

// A null fit becomes the JSON word null. The two coincidence values ask for six places instead of
// four: 0.05531 and 0.05534 would both come out as 0.0553 with four.
std::string FitObject(const LetterFit* fit) {
    if (fit == nullptr) return "null";
    return "{\"letters\": " + std::to_string(fit->letters) +
           ", \"chi_square\": " + JsonNumber(fit->chiSquare) +
           ", \"degrees_of_freedom\": " + std::to_string(fit->degreesOfFreedom) +
           ", \"distance\": " + JsonNumber(fit->distance) +
           ", \"coincidence\": " + JsonNumber(fit->coincidence, 6) +
           ", \"norm_coincidence\": " + JsonNumber(fit->normCoincidence, 6) + "}";
}

std::string CompareObject(const Comparison& c) {
    return "{\"norm\": " + JsonString(c.normName) + ", \"name\": " + JsonString(c.norm.name) +
           ", \"source\": " + JsonString(c.norm.source) +
           ", \"rus\": " + FitObject(c.Fit(CharClass::Rus)) +
           ", \"eng\": " + FitObject(c.Fit(CharClass::Eng)) + "}";
}

// Writes one top-level array member with an item per line, or [] when there are none. JSON allows
// no comma after the final member, so `last` must be true exactly when nothing follows.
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

std::string CsvOutput(const ResultLists& rows, const Comparison* compare) {
    std::string out = "class,label,count,share,best_share,best_file";
    out += compare != nullptr ? ",letter_share,norm_share,difference\r\n" : "\r\n";
    // Only the label and the file name need CsvField: the other cells are class names and numbers
    // with a point, which hold no comma or quote.
    ForEachCharacter(rows, [&out, compare](const ResultRow& total, const ResultRow& record) {
        out += ClassName(total.slot.cls);
        out += ',' + CsvField(total.cells[0]) + ',' + total.cells[1] + ',' + total.cells[2] + ',' +
               record.cells[1] + ',' + CsvField(ValidUtf8(record.cells[2]));
        if (compare != nullptr) {
            const std::optional<Comparison::Letter> letter = compare->Of(total.slot);
            const auto field = [](const std::optional<double>& v) {
                return v ? TrimmedDecimal(*v, kPoint) : std::string();
            };
            // The commas are written whether or not there are values, so a row keeps nine fields;
            // a character without comparison data ends in three commas.
            out += ',' + (letter ? TrimmedDecimal(letter->letterShare, kPoint) : std::string()) +
                   ',' + field(letter ? letter->normShare : std::nullopt) + ',' +
                   field(letter ? letter->difference : std::nullopt);
        }
        out += "\r\n";
    });
    return out;
}

namespace {

// Gathers what is written and hands it on in pieces of about kPiece bytes.
class PieceWriter {
  public:
    // Keeps a reference to the sink, which must outlive the writer.
    explicit PieceWriter(const TextSink& sink) : sink_(sink) {}
    void Put(std::string_view text) {
        // After a refusal further text is dropped, so the buffer does not grow for an output that
        // can no longer be completed.
        if (!ok_) return;
        buffer_.append(text);
        // The size is checked after appending and text is never split, so a piece can exceed
        // kPiece: 65,000 bytes waiting plus a text of 10,000 go out as one piece of 75,000.
        if (buffer_.size() >= kPiece) Flush();
    }
    bool Flush() {
        // The sink never gets an empty piece, and once ok_ is false it is not called again.
        if (ok_ && !buffer_.empty()) ok_ = sink_(buffer_);
        buffer_.clear();
        return ok_;
    }

  private:
    static constexpr std::size_t kPiece = 64 * 1024;
    const TextSink& sink_;
    std::string buffer_;
    bool ok_ = true;
};

}  // namespace

bool WriteJsonOutput(const TextSink& sink, const std::vector<std::string>& paths,
                     const RunOutcome& outcome, const StatsState& st, const ResultLists& rows,
                     LeftOut leftOut, const Comparison* compare, const std::string& lastMember) {
    // Indexed like kAllClasses. The "totals" member reads 0, 1 and 2 as rus, eng and sign, so a
    // change to the order of that array would put sums under the wrong names.
    Count classTotal[kClassCount] = {};
    for (int k = 0; k < kClassCount; ++k) {
        const CharClass c = kAllClasses[k];
        for (int s = 1; s <= SlotCount(c); ++s) classTotal[k] += st.Total(c, s);
    }
    // These objects can be held together because their number is bound by the character slots, not
    // by the number of files.
    std::vector<std::string> characters;
    ForEachCharacter(rows, [&](const ResultRow& total, const ResultRow& record) {
        const auto flat = static_cast<std::size_t>(FlatIndex(total.slot.cls, total.slot.slot));
        characters.push_back(CharacterObject(total, record, st.highestShares[flat], compare));
    });
    std::size_t binary = 0;
    // Adds 0 or 1 per file. The flag counts only for a counted file, the same condition under
    // which FileObject writes "binary".
    for (const FileRecord& f : outcome.files) binary += f.counted() && f.binary;

    std::string out = "{\n";
    out += "  \"version\": " + std::to_string(kRunJsonVersion) + ",\n";
    out += "  \"path\": " + JsonString(paths.empty() ? std::string() : paths[0]) + ",\n";
    out += "  \"paths\": [";
    for (std::size_t i = 0; i < paths.size(); ++i) out += (i ? ", " : "") + JsonString(paths[i]);
    out += "],\n";
    out += std::string("  \"run\": \"") + (outcome.kind == RunKind::Folder ? "folder" : "file") +
           "\",\n";
    out += "  \"total_chars\": " + std::to_string(st.totalChars) + ",\n";
    out += "  \"totals\": {\"rus\": " + std::to_string(classTotal[0]) +
           ", \"eng\": " + std::to_string(classTotal[1]) +
           ", \"sign\": " + std::to_string(classTotal[2]) + "},\n";
    out += "  \"files_counted\": " + std::to_string(outcome.counted()) + ",\n";
    out += "  \"files_not_counted\": " + std::to_string(outcome.notCounted()) + ",\n";
    out += "  \"files_binary\": " + std::to_string(binary) + ",\n";
    out += "  \"subfolders_left_out\": " + std::to_string(leftOut.subfolders) + ",\n";
    out += "  \"folder_links_not_followed\": " + std::to_string(leftOut.folderLinks) + ",\n";
    out += "  \"files_changed\": " + std::to_string(outcome.changed()) + ",\n";
    // Put in without a separator, so RunEvidenceMembers has to bring its own commas and line ends.
    out += RunEvidenceMembers(outcome);
    if (compare != nullptr) out += "  \"compare\": " + CompareObject(*compare) + ",\n";
    PieceWriter writer(sink);
    writer.Put(out);
    // The files one by one: a run over many files never holds their objects all at once.
    writer.Put("  \"files\": [");
    for (std::size_t i = 0; i < outcome.files.size(); ++i) {
        writer.Put(i == 0 ? "\n    " : ",\n    ");
        writer.Put(FileObject(outcome.files[i]));
    }
    writer.Put(outcome.files.empty() ? "],\n" : "\n  ],\n");
    // Put has already copied or sent the head, so the string can be used again for the tail.
    out.clear();
    const bool ngrams = st.ngrams.mode.on();
    // "characters" closes the object only when neither "ngrams" nor lastMember follows; "ngrams"
    // makes the same choice for its own comma below.
    AppendArray(out, "characters", characters, !ngrams && lastMember.empty());
    if (ngrams) {
        const NgramComparison* ngramCompare =
            compare != nullptr && compare->ngrams ? &*compare->ngrams : nullptr;
        out += "  \"ngrams\": " + NgramJsonObject(st.ngrams, ngramCompare) +
               (lastMember.empty() ? "\n" : ",\n");
    }
    out += lastMember;
    out += "}\n";
    writer.Put(out);
    // Sends what is left below kPiece; without this call the end of the JSON would be lost. The
    // result also tells of a refusal of an earlier piece.
    return writer.Flush();
}

std::string JsonOutput(const std::vector<std::string>& paths, const RunOutcome& outcome,
                       const StatsState& st, const ResultLists& rows, LeftOut leftOut,
                       const Comparison* compare) {
    std::string out;
    // The result can be ignored because this sink accepts every piece.
    WriteJsonOutput(
        [&out](std::string_view piece) {
            out.append(piece);
            return true;
        },
        paths, outcome, st, rows, leftOut, compare);
    return out;
}

}  // namespace tallix
