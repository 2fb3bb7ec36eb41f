#include "results/report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/program_info.h"
#include "core/run_count.h"
#include "results/cp1251_text.h"
#include "results/rows.h"
#include "results/sort_order.h"

namespace tallix {
namespace {

// Sets run totals by label and builds the report input the way the window does after a run.
struct Totals {
    std::vector<std::pair<SlotRef, Count>> sums;
};

ReportInput InputFor(const Totals& totals, const NumberFormat& format = {}, int lvSortColumn = 0) {
    StatsState st;
    for (const auto& [ref, n] : totals.sums) st.Total(ref.cls, ref.slot) = n;
    // The shares in the rows are worked out from this total, so it has to be set before BuildRows.
    st.totalChars = SumOfTotals(st);
    ResultLists lists = BuildRows(st, format);
    // Only the Russian list takes the requested sort column; the other two stay in label order.
    SortRows(ListId::RusTotals, lists[ListId::RusTotals], lvSortColumn);
    SortRows(ListId::EngTotals, lists[ListId::EngTotals], 0);
    SortRows(ListId::SignTotals, lists[ListId::SignTotals], 0);
    return {lists[ListId::RusTotals], lists[ListId::EngTotals], lists[ListId::SignTotals],
            st.totalChars};
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

// The writer puts this rule under each row, not once per section.
const std::string kRule(39, '_');
const std::string kEmail =
    std::string("Сюда вы можете написать по поводу программы ") + ProgramInfo::kAuthorEmail;
const std::string kSites = std::string("Теперь у программы есть сайт: ") + ProgramInfo::kFirstSite +
                           " или " + ProgramInfo::kSecondSite;

TEST(ReportWriter, WholeReportOfOneCharacterPerClass) {
    const ReportInput input =
        InputFor({{{{CharClass::Rus, 1}, 2}, {{CharClass::Eng, 1}, 1}, {{CharClass::Sign, 1}, 1}}});
    // Four characters in all: 2 of 4 give 50 %, 1 of 4 gives 25 %. The labels А and A look alike,
    // but the first is Cyrillic and the second Latin.
    const std::vector<std::string> expected = {
        "Это файл статистики сохраненной программой TALLIX.",
        "",
        "Статистика по русским буквам",
        "А       -->   2             50 %",
        kRule,
        "",
        "Статистика по английским буквам",
        "A       -->   1             25 %",
        kRule,
        "",
        "Статистика по знакам",
        "!       -->   1             25 %",
        kRule,
        "",
        "Всего  4 букв",
        kEmail,
        kSites,
    };
    EXPECT_EQ(ReportLines(input), expected);
    EXPECT_EQ(BuildReport(input), Utf8ToCp1251(Joined(expected)));
}

TEST(ReportWriter, BytesAreCp1251WithCrLfAfterEveryLine) {
    const std::string bytes = BuildReport(InputFor({}));
    // "Это" in code page 1251, and the report's last bytes.
    EXPECT_EQ(bytes.substr(0, 3), "\xDD\xF2\xEE");
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    // Each half of a line end must have the other. At the last byte, bytes[i + 1] reads the
    // terminating null of the string, so a lone CR at the end fails the check.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            EXPECT_EQ(bytes[i - 1], '\r') << "at " << i;
        }
        if (bytes[i] == '\r') {
            EXPECT_EQ(bytes[i + 1], '\n') << "at " << i;
        }
    }
    // The recoder writes ? for a character it cannot encode. Nothing was counted here, so no row
    // brings a ? of its own.
    EXPECT_EQ(bytes.find('?'), std::string::npos) << "a character fell outside code page 1251";
}

TEST(ReportWriter, RunThatCountedNothingHasTitlesAndZeroTotal) {
    const std::vector<std::string> expected = {
        "Это файл статистики сохраненной программой TALLIX.",
        "",
        "Статистика по русским буквам",
        "",
        "Статистика по английским буквам",
        "",
        "Статистика по знакам",
        "",
        "Всего  0 букв",
        kEmail,
        kSites,
    };
    EXPECT_EQ(ReportLines(InputFor({})), expected);
    // Before the first run the lists hold no rows at all: the same report.
    EXPECT_EQ(ReportLines(ReportInput{}), expected);
}

TEST(ReportWriter, RussianOnlyTextLeavesOtherSectionsAsTitles) {
    const auto lines = ReportLines(InputFor({{{{CharClass::Rus, 33}, 5}}}));
    // Two opening lines, then title, row, rule and blank for Russian, title and blank for each of
    // the other two classes, and three closing lines: 2 + 4 + 4 + 3 = 13.
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[3], "Ё       -->   5             100 %");
    EXPECT_EQ(lines[4], kRule);
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6], "Статистика по английским буквам");
    EXPECT_EQ(lines[7], "");
    EXPECT_EQ(lines[8], "Статистика по знакам");
    EXPECT_EQ(lines[9], "");
}

TEST(ReportWriter, EverySignGivesFortyThreeRowsAndDelIsByte127) {
    Totals t;
    for (int s = 1; s <= kSignSlots; ++s) t.sums.push_back({{CharClass::Sign, s}, 1});
    const ReportInput input = InputFor(t);
    const auto lines = ReportLines(input);
    const auto title = std::find(lines.begin(), lines.end(), "Статистика по знакам");
    ASSERT_NE(title, lines.end());
    int rows = 0;
    // A row takes two lines, itself and its rule, hence the step of two; the blank line ends the
    // section.
    for (auto it = title + 1; it != lines.end() && !it->empty(); it += 2) {
        EXPECT_EQ(*(it + 1), kRule);
        ++rows;
    }
    EXPECT_EQ(rows, kSignSlots);
    const std::string bytes = BuildReport(input);
    EXPECT_NE(bytes.find("\r\n\x7F       -->   1"), std::string::npos);
}

TEST(ReportWriter, RowsFollowDisplayOrderAndZeroCountsAreLeftOut) {
    // Sorted by the count column: В (20) before А (100); Б (0) is not written.
    const auto lines = ReportLines(InputFor(
        {{{{CharClass::Rus, 1}, 100}, {{CharClass::Rus, 3}, 20}, {{CharClass::Rus, 2}, 0}}}, {},
        1));
    EXPECT_EQ(lines[3].substr(0, 2), "В");
    EXPECT_EQ(lines[5].substr(0, 2), "А");
    EXPECT_EQ(lines[7], "");
}

TEST(ReportWriter, TinyShareIsStillWrittenAndSeparatorIsKept) {
    // 1 of 3000000 is about 0.00003 % and rounds to 0, and 2999999 of them round to 100. A row is
    // left out for a zero count, not for a share that reads 0.
    const auto input = InputFor({{{{CharClass::Eng, 2}, 1}, {{CharClass::Eng, 3}, 2999999}}});
    const auto lines = ReportLines(input);
    EXPECT_EQ(lines[5], "B       -->   1             0 %");
    EXPECT_EQ(lines[7], "C       -->   2999999       100 %");
    const auto comma = ReportLines(
        InputFor({{{{CharClass::Eng, 1}, 1}, {{CharClass::Eng, 2}, 2}}}, NumberFormat{","}));
    EXPECT_EQ(comma[5], "A       -->   1             33,3333 %");
    EXPECT_EQ(comma[7], "B       -->   2             66,6667 %");
}

TEST(ReportWriter, PiecesStartAtPrintZones) {
    struct Case {
        std::string count, share, line;
    };
    // Zones are 14 columns wide: the share starts at column 28, counted from 0, after a count of
    // up to 13 digits. A count of 14 digits fills its zone, and the share moves on to column 42.
    const std::vector<Case> cases = {
        {"1", "0", "Z       -->   1             0 %"},
        {"1234567890", "12.5", "Z       -->   1234567890    12.5 %"},
        {"1234567890123", "1", "Z       -->   1234567890123 1 %"},
        // A count that fills its zone is still set apart from the share by the next zone.
        {"12345678901234", "1", "Z       -->   12345678901234              1 %"},
    };
    for (const Case& c : cases) {
        ReportInput input;
        input.eng.push_back({{CharClass::Eng, 26}, {"Z", c.count, c.share}});
        EXPECT_EQ(ReportLines(input)[5], c.line) << c.count;
    }
}

TEST(ReportWriter, RowsKeepLabelCodesOfTheirSlots) {
    const ReportInput input = InputFor({});
    ASSERT_EQ(input.rus.size(), 33u);
    ASSERT_EQ(input.sign.size(), 43u);
    // Column 0 order: Ё right after Е.
    const auto code = [](const ResultRow& row) { return LabelCode(row.slot.cls, row.slot.slot); };
    // These are codes of code page 1251, 197 for Е and 168 for Ё, so the order by label is not the
    // order by code.
    EXPECT_EQ(code(input.rus[5]), 197);
    EXPECT_EQ(code(input.rus[6]), 168);
    EXPECT_EQ(code(input.sign.back()), 127);
}

TEST(Cp1251, EncodesCyrillicAndMarksTheRest) {
    struct Case {
        std::string utf8, cp1251;
    };
    // A character outside the code page gives one ? whatever its length, 日 being three bytes, and
    // so does a malformed or cut-off one.
    const std::vector<Case> cases = {
        {"АЯаяЁё", "\xC0\xDF\xE0\xFF\xA8\xB8"},
        {"№—«»€", "\xB9\x97\xAB\xBB\x88"},
        {"plain 1.5 %", "plain 1.5 %"},
        {"日", "?"},
        {"\xFF"
         "a",
         "?a"},
        {"\xD0", "?"},  // cut short
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp1251) << c.utf8;
}

}  // namespace
}  // namespace tallix
