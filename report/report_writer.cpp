#include "report/report_writer.h"

#include <string_view>

#include "core/char_class.h"
#include "core/number_text.h"
#include "core/program_info.h"
#include "report/atomic_file.h"
#include "report/cp1251.h"

namespace tallix {

namespace {

constexpr std::size_t kZoneWidth = 14;
constexpr std::string_view kArrow = "       -->";
constexpr std::string_view kRule = "_______________________________________";

// Characters in UTF-8 text: every byte that does not continue a sequence.
std::size_t Columns(std::string_view utf8) {
    std::size_t n = 0;
    for (char ch : utf8) n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    return n;
}

// Pads `line` with spaces to the start of the next print zone. At least one space is always
// written, so a piece that ends right at a zone's edge is still set apart from the next.
void NextZone(std::string& line, std::size_t& column) {
    const std::size_t target = (column / kZoneWidth + 1) * kZoneWidth;
    line.append(target - column, ' ');
    column = target;
}

// A count text stands for zero when it holds no digit other than 0 (or nothing at all).
bool IsZeroCount(std::string_view text) {
    return text.find_first_not_of('0') == std::string_view::npos;
}

std::string RowLine(const ReportRow& row) {
    std::string line;
    AppendUtf8(line, Cp1251ToUnicode(row.labelCode));
    line += kArrow;
    std::size_t column = 1 + kArrow.size();  // columns written so far
    NextZone(line, column);
    line += row.countText;
    column += Columns(row.countText);
    NextZone(line, column);
    line += row.shareText;
    line += " %";
    return line;
}

void AppendSection(std::vector<std::string>& lines, const char* title,
                   const std::vector<ReportRow>& rows) {
    lines.emplace_back(title);
    for (const ReportRow& row : rows) {
        if (IsZeroCount(row.countText)) continue;
        lines.push_back(RowLine(row));
        lines.emplace_back(kRule);
    }
}

std::vector<ReportRow> RowsOf(const ResultRows& rows) {
    std::vector<ReportRow> out;
    out.reserve(rows.size());
    for (const ResultRow& r : rows) {
        out.push_back({LabelCode(r.slot.cls, r.slot.slot), r.cells[1], r.cells[2]});
    }
    return out;
}

}  // namespace

ReportInput ReportInputFromRows(const ResultRows& lv, const ResultRows& lv1, const ResultRows& lv2,
                                Count totalChars) {
    return {RowsOf(lv), RowsOf(lv1), RowsOf(lv2), totalChars};
}

std::vector<std::string> ReportLines(const ReportInput& input) {
    std::vector<std::string> lines;
    lines.emplace_back("Это файл статистики сохраненной программой TALLIX.");
    lines.emplace_back();
    AppendSection(lines, "Статистика по русским буквам", input.rus);
    lines.emplace_back();
    AppendSection(lines, "Статистика по английским буквам", input.eng);
    lines.emplace_back();
    AppendSection(lines, "Статистика по знакам", input.sign);
    lines.emplace_back();
    lines.push_back("Всего " + TotalCharsText(input.totalChars) + " букв");
    lines.push_back(std::string("Сюда вы можете написать по поводу программы ") +
                    ProgramInfo::kAuthorEmail);
    lines.push_back(std::string("Теперь у программы есть сайт: ") + ProgramInfo::kFirstSite +
                    " или " + ProgramInfo::kSecondSite);
    return lines;
}

std::string BuildReport(const ReportInput& input) {
    std::string out;
    for (const std::string& line : ReportLines(input)) {
        out += Utf8ToCp1251(line);
        out += "\r\n";
    }
    return out;
}

Status SaveReport(const std::string& path, const ReportInput& input, std::string* errorPath) {
    return ReplaceFileAtomically(path, BuildReport(input), errorPath);
}

}  // namespace tallix
