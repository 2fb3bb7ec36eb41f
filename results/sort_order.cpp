#include "results/sort_order.h"

#include <algorithm>
#include <limits>

namespace tallix {

namespace {

constexpr std::int64_t kScale = 10000;
constexpr int kFractionDigits = 4;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsNumberColumn(ListId id, int column) {
    return column == 1 || (column == 2 && IsTotalsList(id));
}

std::optional<std::int64_t> NumberTextValue(std::string_view text) {
    std::size_t i = 0;
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    std::int64_t whole = 0;
    while (i < text.size() && IsDigit(text[i])) {
        const int digit = text[i] - '0';
        whole = whole > (kMax - digit) / 10 ? kMax : whole * 10 + digit;
        ++i;
    }
    if (i == 0) return std::nullopt;
    std::int64_t fraction = 0;
    if (i < text.size()) {
        // The separator is whatever the locale writes (".", ",", or more than one byte).
        while (i < text.size() && !IsDigit(text[i])) ++i;
        int digits = 0;
        while (i < text.size() && IsDigit(text[i]) && digits < kFractionDigits) {
            fraction = fraction * 10 + (text[i] - '0');
            ++digits;
            ++i;
        }
        if (digits == 0 || i != text.size()) return std::nullopt;
        for (; digits < kFractionDigits; ++digits) fraction *= 10;
    }
    if (whole > (kMax - fraction) / kScale) return kMax;
    return whole * kScale + fraction;
}

int CompareCells(ListId id, int column, const ResultRow& a, const ResultRow& b) {
    const auto c = static_cast<std::size_t>(column);
    if (!IsNumberColumn(id, column)) return CompareCellText(a.cells[c], b.cells[c]);
    const auto x = NumberTextValue(a.cells[c]);
    const auto y = NumberTextValue(b.cells[c]);
    if (x == y) return 0;
    if (!x) return -1;
    if (!y) return 1;
    return *x < *y ? -1 : 1;
}

bool ShownBefore(ListId id, int column, SortDirection direction, const ResultRow& a,
                 const ResultRow& b) {
    const int c = CompareCells(id, column, a, b);
    if (c != 0) return direction == SortDirection::Ascending ? c < 0 : c > 0;
    return FlatIndex(a.slot.cls, a.slot.slot) < FlatIndex(b.slot.cls, b.slot.slot);
}

void SortListRows(ListId id, ResultRows& rows, int column, SortDirection direction) {
    std::sort(rows.begin(), rows.end(), [&](const ResultRow& a, const ResultRow& b) {
        return ShownBefore(id, column, direction, a, b);
    });
}

}  // namespace tallix
