#include "results/report.h"

#include <string_view>

#include "core/char_class.h"
#include "core/program_info.h"
#include "core/utf8.h"
#include "results/cp1251_text.h"
#include "results/fit_text.h"
#include "results/number_text.h"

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

// A row of a totals list: label, count text, share text; then what a comparison adds.
std::string RowLine(const ResultRow& row, const Comparison* compare, const NumberFormat& format) {
    std::string line;
    AppendUtf8(line, Cp1251ToUnicode(LabelCode(row.slot.cls, row.slot.slot)));
    line += kArrow;
    std::size_t column = 1 + kArrow.size();  // columns written so far
    NextZone(line, column);
    line += row.cells[1];
    column += Columns(row.cells[1]);
    NextZone(line, column);
    line += row.cells[2];
    line += " %";
    const std::optional<Comparison::Letter> letter =
        compare != nullptr ? compare->Of(row.slot) : std::nullopt;
    if (letter) {
        column += Columns(row.cells[2]) + 2;
        NextZone(line, column);
        line += "среди букв " + TrimmedDecimal(letter->letterShare, format) + " %";
        if (letter->normShare) {
            line += ", норма " + TrimmedDecimal(*letter->normShare, format) + " %, разница " +
                    TrimmedDecimal(*letter->difference, format);
        }
    }
    return line;
}

void AppendSection(std::vector<std::string>& lines, const char* title, const ResultRows& rows,
                   const Comparison* compare, const NumberFormat& format) {
    lines.emplace_back(title);
    for (const ResultRow& row : rows) {
        if (IsZeroCount(row.cells[1])) continue;
        lines.push_back(RowLine(row, compare, format));
        lines.emplace_back(kRule);
    }
}

}  // namespace

std::vector<std::string> ReportLines(const ReportInput& input) {
    return ComparedReportLines(input, nullptr, NumberFormat{});
}

std::vector<std::string> ComparedReportLines(const ReportInput& input, const Comparison* compare,
                                             const NumberFormat& format,
                                             const std::vector<std::string>& beforeTotal) {
    std::vector<std::string> lines;
    lines.emplace_back("Это файл статистики сохраненной программой TALLIX.");
    lines.emplace_back();
    AppendSection(lines, "Статистика по русским буквам", input.rus, compare, format);
    lines.emplace_back();
    AppendSection(lines, "Статистика по английским буквам", input.eng, compare, format);
    lines.emplace_back();
    AppendSection(lines, "Статистика по знакам", input.sign, compare, format);
    lines.emplace_back();
    if (compare != nullptr) {
        std::string title = "Сравнение с нормой " + compare->normName;
        if (!compare->norm.source.empty()) title += " (" + compare->norm.source + ")";
        lines.push_back(title);
        for (CharClass c : {CharClass::Rus, CharClass::Eng}) {
            const std::string name = c == CharClass::Rus ? "Русские буквы" : "Английские буквы";
            const LetterFit* fit = compare->Fit(c);
            if (fit == nullptr) {
                lines.push_back(name + ". Нормы для них нет");
            } else if (fit->letters == 0) {
                lines.push_back(FitLine(c, *fit, format));  // says that there are none
            } else {
                lines.push_back(name + ". " + FitLine(c, *fit, format));
            }
        }
        lines.emplace_back();
    }
    lines.insert(lines.end(), beforeTotal.begin(), beforeTotal.end());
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

}  // namespace tallix
