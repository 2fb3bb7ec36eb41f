/*
 * Checks how the counts and records of a run become the rows of six lists and how those rows are
 * ordered. Rows come out of BuildRows in slot order, one for each character of the class whether
 * it was counted or not, and SortRows reorders one list by a column. Each row keeps its slot,
 * which breaks ties and lets the tests identify rows after sorting.
 */
#include "results/rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/run_count.h"
#include "results/sort_order.h"

namespace tallix {
namespace {

constexpr CharClass R = CharClass::Rus, E = CharClass::Eng, S = CharClass::Sign;

// Reduces a comparison result to -1, 0 or 1, so the tests rely on its sign and not on its size.
int Sign(int v) { return (v > 0) - (v < 0); }

TEST(CompareCellTextTest, Order) {
    struct Case {
        std::string a, b;
        int order;
    };
    // Cells compare as text, character by character, so 100 stands before 20 and a prefix before
    // the longer text. A comma sorts below a point and both below digits, which puts 12,5 before
    // 123. Characters follow their code, except that Ё and ё take their place in the alphabet
    // after Е and е.
    const Case cases[] = {
        {"100", "20", -1},
        {"20", "100", 1},
        {"0", "0", 0},
        {"", "0", -1},
        {"9", "10", 1},
        {"12.5", "12", 1},
        {"12.5", "123", -1},
        {"12,5", "123", -1},
        {"12,5", "12.5", -1},
        {"0,0001", "0", 1},
        {"33,3333", "4", -1},
        {"Е", "Ё", -1},
        {"Ё", "Ж", -1},
        {"е", "ё", -1},
        {"ё", "ж", -1},
        {"Я", "Ё", 1},
        {"А", "Б", -1},
        {"Z", "А", -1},
        {"a", "B", 1},
        {"\x7F", "А", -1},
        {"~", "\x7F", -1},
        // Bytes that are not UTF-8 (a cp1251 file name) sort after every character, by value.
        {"\xC0", "Я", 1},
        {"\xC0", "\xC1", -1},
        {"a\xE0", "a\xE0", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(CompareCellText(c.a, c.b)), c.order) << c.a << " vs " << c.b;
        // Swapping the arguments must flip the sign, which a sort needs to give a consistent
        // order.
        EXPECT_EQ(Sign(CompareCellText(c.b, c.a)), -c.order) << c.b << " vs " << c.a;
    }
}

std::vector<int> SlotsOf(const ResultRows& rows) {
    std::vector<int> slots;
    for (const ResultRow& r : rows) slots.push_back(r.slot.slot);
    return slots;
}

TEST(SortRowsTest, SortsByLabelOrCountAndBreaksTiesBySlot) {
    StatsState st;
    st.Total(CharClass::Rus, 1) = 100;  // А
    st.Total(CharClass::Rus, 2) = 20;   // Б
    st.Total(CharClass::Rus, 6) = 3;    // Е
    st.Total(CharClass::Rus, 33) = 20;  // Ё
    ResultLists lists = BuildRows(st, {"."});
    ResultRows lv = lists[ListId::RusTotals];

    SortRows(ListId::RusTotals, lv, 0);
    ASSERT_EQ(lv.size(), 33u);
    EXPECT_EQ(lv[5].cells[0], "Е");
    EXPECT_EQ(lv[6].cells[0], "Ё") << "Ё stands right after Е";
    EXPECT_EQ(lv[7].cells[0], "Ж");

    // Counts order by value here, 20 before 100, although CompareCellText alone would put 100
    // first.
    SortRows(ListId::RusTotals, lv, 1);  // by count: 0 (29 slots in slot order), 3, 20, 20, 100
    const std::vector<int> slots = SlotsOf(lv);
    // Б and Ё both have 20, and slot 2 goes before slot 33.
    EXPECT_EQ(std::vector<int>(slots.end() - 4, slots.end()), (std::vector<int>{6, 2, 33, 1}));
    // Slots 1, 2, 6 and 33 have counts, so the zeros begin at slot 3, and the last of the 29, at
    // index 28, is slot 32.
    EXPECT_EQ(slots[0], 3);
    EXPECT_EQ(slots[28], 32);

    ResultRows again = lists[ListId::RusTotals];
    std::reverse(again.begin(), again.end());
    SortRows(ListId::RusTotals, again, 1);
    EXPECT_EQ(SlotsOf(again), slots) << "the order does not depend on the order before";
}

TEST(BuildRowsTest, RowsAndTexts) {
    StatsState st;
    for (int s = 1; s <= 10; ++s) st.Total(CharClass::Rus, s) = 1;
    for (int s = 1; s <= 5; ++s) st.Total(CharClass::Eng, s) = 1;
    for (int s = 1; s <= 5; ++s) st.Total(CharClass::Sign, s) = 1;
    // This sign gets a record but no count, since records and totals are separate fields of the
    // state and fill separate lists.
    st.RecordShare(CharClass::Sign, 43) = 12.3457f;
    st.RecordFile(CharClass::Sign, 43) = "x.txt";
    // 20 characters in all, so a count of 1 is a share of 5 %.
    st.totalChars = SumOfTotals(st);
    EXPECT_EQ(st.totalChars, 20);
    const ResultLists lists = BuildRows(st, {","});
    const int sizes[kListCount] = {33, 26, 43, 33, 26, 43};
    for (int i = 0; i < kListCount; ++i) EXPECT_EQ(lists.lists[i].size(), sizes[i]);
    EXPECT_EQ(lists[ListId::RusTotals][0].cells, (std::array<std::string, 3>{"А", "1", "5"}));
    EXPECT_EQ(lists[ListId::RusTotals][32].cells, (std::array<std::string, 3>{"Ё", "0", "0"}));
    EXPECT_EQ(lists[ListId::EngTotals][0].cells[2], "5");
    EXPECT_EQ(lists[ListId::SignRecords][42].cells,
              (std::array<std::string, 3>{"\x7F", "12,3457", "x.txt"}));
    EXPECT_EQ(lists[ListId::RusRecords][0].cells, (std::array<std::string, 3>{"А", "0", ""}));
    EXPECT_EQ(lists[ListId::SignTotals][42].slot, (SlotRef{S, 43}));
    EXPECT_EQ(lists[ListId::EngRecords][25].slot, (SlotRef{E, 26}));
    EXPECT_EQ(lists[ListId::RusRecords][32].slot, (SlotRef{R, 33}));

    // With nothing counted there is no total to divide by, and the shares must still read 0.
    StatsState empty;
    const ResultLists none = BuildRows(empty, {"."});
    for (ListId id : {ListId::RusTotals, ListId::EngTotals, ListId::SignTotals}) {
        for (const ResultRow& r : none[id]) {
            EXPECT_EQ(r.cells[1], "0");
            EXPECT_EQ(r.cells[2], "0");
        }
    }
}

}  // namespace
}  // namespace tallix
