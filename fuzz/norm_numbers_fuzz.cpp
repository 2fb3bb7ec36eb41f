// Norms whose numbers lie at the edges of what a double holds (the largest, the smallest
// subnormal, numbers that overflow or underflow when read, counts past 2^63), compared with
// runs of counts up to 2^63 - 1: a norm is either refused or has finite shares from 0 to 100
// that add up to 100, and then every number the comparison gives is finite (the chi-square may
// be +infinity, for a letter the norm does not expect) and no output shows "nan" or "inf".
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "core/records.h"
#include "core/run_count.h"
#include "fuzz/fuzz_checks.h"
#include "results/comparison.h"
#include "results/json_value.h"
#include "results/letter_norm.h"
#include "results/machine_output.h"
#include "results/report.h"
#include "results/text_escape.h"

using namespace tallix;
using tallix::fuzz::Check;

namespace {

// Numbers that sit where doubles misbehave, written as a norm file could hold them.
const char* const kEdges[] = {"0",
                              "1e308",
                              "1.7976931348623157e308",
                              "1e309",
                              "1e-300",
                              "4.9e-324",
                              "2.2250738585072014e-308",
                              "1e-400",
                              "9223372036854775807",
                              "9223372036854775808",
                              "18446744073709551616",
                              "100",
                              "99.5",
                              "50",
                              "0.5",
                              "3.3333333333333335",
                              "-0",
                              "1e2",
                              "0.0001"};

// A number for an entry: one of the edges, or a double of any finite bit pattern.
std::string NumberText(const std::uint8_t*& p, const std::uint8_t* end) {
    if (p == end) return "1";
    const std::uint8_t pick = *p++;
    constexpr std::size_t kEdgeCount = sizeof kEdges / sizeof kEdges[0];
    if (pick < 0xF0 || end - p < 8) return kEdges[pick % kEdgeCount];
    double d;
    std::memcpy(&d, p, sizeof d);
    p += 8;
    if (!std::isfinite(d)) return "1e999";
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", d);
    return text;
}

bool Finite(const std::optional<double>& v) { return !v || std::isfinite(*v); }

bool ShowsNoNonNumber(const std::string& text) {
    for (const char* bad : {"nan", "inf", "NaN", "Inf"}) {
        if (text.find(bad) != std::string::npos) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t* p = data;
    const std::uint8_t* const end = data + size;
    // Entries: a byte for class, letter and weight kind, then the number.
    std::string json = "{\"characters\": [";
    for (int n = 0; p != end && n < 80; ++n) {
        const std::uint8_t b = *p++;
        const bool rus = (b & 1) != 0;
        const int slot = 1 + (b >> 2) % (rus ? kRusSlots : kEngSlots);
        json += n ? ", " : "";
        json += std::string("{\"class\": \"") + (rus ? "rus" : "eng") + "\", \"label\": " +
                JsonString(LabelUtf8(rus ? CharClass::Rus : CharClass::Eng, slot)) + ", \"" +
                ((b & 2) != 0 ? "count" : "share") + "\": " + NumberText(p, end) + "}";
    }
    json += "]}";
    const Result<LetterNorm> norm = ParseNorm(json);
    if (!norm) return 0;
    for (CharClass c : {CharClass::Rus, CharClass::Eng}) {
        const std::vector<double>* shares = norm->Shares(c);
        if (shares == nullptr) continue;
        double sum = 0;
        for (double s : *shares) {
            Check(std::isfinite(s) && s >= 0 && s <= 100);
            sum += s;
        }
        Check(std::fabs(sum - 100) < 1e-6);
    }

    // A run whose letters reach the largest counts, in the pattern of the input's first bytes.
    StatsState st;
    SlotCounts counts{};
    Count left = std::numeric_limits<Count>::max();
    for (std::size_t i = 1; i < kFlatSlotCount && left > 0; ++i) {
        const std::uint8_t b = data[i % size];
        const Count c = b < 0x40 ? 0 : b < 0xE0 ? b : left / 2 + b;
        counts[i] = std::min(c, left);
        left -= counts[i];
    }
    st.curFileName = "f";
    TakeFileCounts(st, counts);
    st.totalChars = SumOfTotals(st);

    const Comparison compared = Compare(st, "norm.json", *norm);
    for (CharClass c : {CharClass::Rus, CharClass::Eng}) {
        for (int s = 1; s <= SlotCount(c); ++s) {
            const auto letter = compared.Of({c, s});
            Check(letter && std::isfinite(letter->letterShare));
            Check(Finite(letter->normShare) && Finite(letter->difference));
        }
        if (const LetterFit* fit = compared.Fit(c)) {
            Check(!fit->chiSquare || (!std::isnan(*fit->chiSquare) && *fit->chiSquare >= 0));
            Check(Finite(fit->distance) && (!fit->distance || *fit->distance <= 100 + 1e-9));
            Check(Finite(fit->coincidence) && std::isfinite(fit->normCoincidence));
            Check(fit->normCoincidence > 0 && fit->normCoincidence <= 1 + 1e-9);
        }
    }
    const ResultLists rows = MachineRows(st);
    Check(ShowsNoNonNumber(CsvOutput(rows, &compared)));
    RunOutcome out;
    out.kind = RunKind::SingleFile;
    const std::string written = JsonOutput({"f"}, out, st, rows, {}, &compared);
    Check(ShowsNoNonNumber(written) && ParseJson(written).ok());
    const ReportInput report{rows[ListId::RusTotals], rows[ListId::EngTotals],
                             rows[ListId::SignTotals], st.totalChars};
    for (const std::string& line : ComparedReportLines(report, &compared, NumberFormat{"."})) {
        Check(line.find("nan") == std::string::npos);
    }
    return 0;
}
