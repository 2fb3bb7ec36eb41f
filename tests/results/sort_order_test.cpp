// The order of the lists' rows: numbers by the values beside their texts in either direction,
// texts as texts, ties in slot order.

#include "results/sort_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace tallix {
namespace {

// A row of the texts and, beside them, the numbers they stand for (the comma as separator).
ResultRow Row(int slot, std::string label, std::string number, std::string last) {
    const auto value = [](std::string text) {
        std::replace(text.begin(), text.end(), ',', '.');
        return std::strtod(text.c_str(), nullptr);
    };
    const double numbers[3] = {0, value(number), value(last)};
    return {{CharClass::Rus, slot},
            {std::move(label), std::move(number), std::move(last)},
            {numbers[0], numbers[1], numbers[2]}};
}

std::vector<int> SlotsOf(const ResultRows& rows) {
    std::vector<int> slots;
    for (const ResultRow& r : rows) slots.push_back(r.slot.slot);
    return slots;
}

TEST(SortRows, NumbersByValueTextsAsTextTiesInSlotOrder) {
    // Counts 100, 20, 3, 20 and 0; shares with a comma; the details list's file names.
    const ResultRows totals = {Row(1, "А", "100", "70,4225"), Row(2, "Б", "20", "14,0845"),
                               Row(3, "В", "3", "2,1127"), Row(4, "Г", "20", "14,0845"),
                               Row(5, "Д", "0", "0")};
    const struct {
        ListId list;
        int column;
        SortDirection direction;
        std::vector<int> slots;
    } cases[] = {
        {ListId::RusTotals, 1, SortDirection::Ascending, {5, 3, 2, 4, 1}},
        {ListId::RusTotals, 1, SortDirection::Descending, {1, 2, 4, 3, 5}},
        {ListId::RusTotals, 2, SortDirection::Ascending, {5, 3, 2, 4, 1}},
        {ListId::RusTotals, 2, SortDirection::Descending, {1, 2, 4, 3, 5}},
        {ListId::RusTotals, 0, SortDirection::Descending, {5, 4, 3, 2, 1}},
        // In a details list column 2 holds file names: "14,0845" < "2,1127" < ... as text.
        {ListId::RusRecords, 2, SortDirection::Ascending, {5, 2, 4, 3, 1}},
        {ListId::RusRecords, 1, SortDirection::Descending, {1, 2, 4, 3, 5}},
    };
    for (const auto& c : cases) {
        ResultRows rows = totals;
        SortRows(c.list, rows, c.column, c.direction);
        EXPECT_EQ(SlotsOf(rows), c.slots)
            << "list " << static_cast<int>(c.list) << " column " << c.column << " descending "
            << (c.direction == SortDirection::Descending);
    }
}

TEST(SortRows, TheOrderBeforeDoesNotMatter) {
    ResultRows a = {Row(1, "А", "5", ""), Row(2, "Б", "5", ""), Row(3, "В", "7", "")};
    ResultRows b = {a[2], a[1], a[0]};
    SortRows(ListId::RusTotals, a, 1, SortDirection::Descending);
    SortRows(ListId::RusTotals, b, 1, SortDirection::Descending);
    EXPECT_EQ(SlotsOf(a), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(SlotsOf(b), SlotsOf(a));
}

}  // namespace
}  // namespace tallix
