// The order of the lists' rows: numbers by value in either direction, texts as texts, ties in
// slot order.

#include "results/sort_order.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace tallix {
namespace {

TEST(NumberTextValue, ReadsTheListsNumberTexts) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    const struct {
        const char* text;
        std::optional<std::int64_t> value;  // in 1/10000
    } cases[] = {
        {"102", 1020000},      {"0", 0},
        {"12.5", 125000},      {"0,0037", 37},
        {"99,9963", 999963},   {"3\u066B25", 32500},  // a separator of more than one byte
        {"100", 1000000},      {"99999999999999999999", kMax},
        {"", std::nullopt},    {"a.txt", std::nullopt},
        {"12.", std::nullopt}, {"1.23456", std::nullopt},
        {"-1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberTextValue(c.text), c.value) << c.text;
}

ResultRow Row(int slot, std::string label, std::string number, std::string last) {
    return {{CharClass::Rus, slot}, {std::move(label), std::move(number), std::move(last)}};
}

std::vector<int> SlotsOf(const ResultRows& rows) {
    std::vector<int> slots;
    for (const ResultRow& r : rows) slots.push_back(r.slot.slot);
    return slots;
}

TEST(SortListRows, NumbersByValueTextsAsTextTiesInSlotOrder) {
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
        SortListRows(c.list, rows, c.column, c.direction);
        EXPECT_EQ(SlotsOf(rows), c.slots)
            << "list " << static_cast<int>(c.list) << " column " << c.column << " descending "
            << (c.direction == SortDirection::Descending);
    }
}

TEST(SortListRows, TheOrderBeforeDoesNotMatter) {
    ResultRows a = {Row(1, "А", "5", ""), Row(2, "Б", "5", ""), Row(3, "В", "7", "")};
    ResultRows b = {a[2], a[1], a[0]};
    SortListRows(ListId::RusTotals, a, 1, SortDirection::Descending);
    SortListRows(ListId::RusTotals, b, 1, SortDirection::Descending);
    EXPECT_EQ(SlotsOf(a), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(SlotsOf(b), SlotsOf(a));
}

}  // namespace
}  // namespace tallix
