/*
 * Measures how far each counted file's letter mix lies from a reference, and lists the files by
 * it. FileDistances takes the reference from the run's totals or from a norm, calls DistanceOf for
 * each file and sorts; the two list functions then print that order. A FileDistance holds an index
 * into outcome.files, so the lists need the same outcome, its files in the same order, that the
 * distances were made from.
 */
#include "results/file_distance.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "results/comparison.h"
#include "results/fit_text.h"
#include "results/quoting.h"
#include "results/text_escape.h"

namespace tallix {

namespace {

constexpr std::size_t kLetters = kRusSlots + kEngSlots;
using Shares = std::array<double, kLetters>;

Count Sum(const std::vector<Count>& letters, std::size_t from, std::size_t to) {
    Count n = 0;
    for (std::size_t i = from; i < to; ++i) n += letters[i];
    return n;
}

// The reference's share of each letter (fractions summing to 1), for a file of these letters.
Shares Reference(const std::vector<Count>& letters, const StatsState& st, const LetterNorm* norm) {
    Shares ref{};
    if (norm == nullptr) {
        Count all = 0;
        // Slots in totals are read from 1, while ref starts at 0.
        for (std::size_t i = 0; i < kLetters; ++i) all += st.totals[i + 1];
        if (all == 0) return ref;
        for (std::size_t i = 0; i < kLetters; ++i) {
            ref[i] = static_cast<double>(st.totals[i + 1]) / static_cast<double>(all);
        }
        return ref;
    }
    const std::vector<double>* rus = norm->Shares(CharClass::Rus);
    const std::vector<double>* eng = norm->Shares(CharClass::Eng);
    const Count fileRus = Sum(letters, 0, kRusSlots), fileAll = Sum(letters, 0, kLetters);
    double rusWeight = rus ? 1.0 : 0.0, engWeight = eng ? 1.0 : 0.0;
    // With both classes in the norm, the file's own mix sets the weights: 30 Russian letters among
    // 100 give 0.3 and 0.7. The distance then reflects the letters within each language, not the
    // blend of languages. A norm with one class puts all the weight there.
    if (rus && eng && fileAll > 0) {
        rusWeight = static_cast<double>(fileRus) / static_cast<double>(fileAll);
        engWeight = 1.0 - rusWeight;
    }
    auto fill = [&ref](const std::vector<double>* shares, std::size_t at, double weight) {
        if (!shares) return;
        double sum = 0;
        // Dividing by the actual sum means the norm's shares need not add up to exactly 100. A
        // share of 10 out of 100 at weight 0.3 becomes 0.03.
        for (double v : *shares) sum += v;
        if (sum <= 0) return;
        for (std::size_t i = 0; i < shares->size(); ++i) ref[at + i] = weight * (*shares)[i] / sum;
    };
    fill(rus, 0, rusWeight);
    fill(eng, kRusSlots, engWeight);
    return ref;
}

std::optional<double> DistanceOf(const std::vector<Count>& letters, const Shares& ref) {
    if (letters.size() != kLetters) return std::nullopt;
    const Count all = Sum(letters, 0, kLetters);
    if (all == 0) return std::nullopt;
    double sum = 0;
    for (std::size_t i = 0; i < kLetters; ++i) {
        sum += std::fabs(static_cast<double>(letters[i]) / static_cast<double>(all) - ref[i]);
    }
    // Half the summed differences, in percent: 0 for equal mixes, 100 for mixes with no letter in
    // common. Shares of 0.75 and 0.25 against 0.5 and 0.5 sum to 0.5 and give 25.
    return 50.0 * sum;
}

std::string LettersOf(const FileRecord& f) {
    return f.letters().size() == kLetters ? CountText(Sum(f.letters(), 0, kLetters)) : "0";
}

}  // namespace

std::vector<FileDistance> FileDistances(const RunOutcome& outcome, const StatsState& st,
                                        const LetterNorm* norm) {
    std::vector<FileDistance> list;
    const bool fromTotals = norm == nullptr;
    // The totals serve every file alike, so they are worked out once; a norm's reference depends
    // on the file's mix and is built for each file.
    const Shares totals = fromTotals ? Reference({}, st, nullptr) : Shares{};
    for (std::size_t i = 0; i < outcome.files.size(); ++i) {
        const FileRecord& f = outcome.files[i];
        if (!f.counted()) continue;
        list.push_back(
            {i, DistanceOf(f.letters(), fromTotals ? totals : Reference(f.letters(), st, norm))});
    }
    std::stable_sort(list.begin(), list.end(), [](const FileDistance& a, const FileDistance& b) {
        // Files without a distance go last. Two of them compare as equal, and ties keep the order
        // of outcome.files.
        if (a.distance.has_value() != b.distance.has_value()) return a.distance.has_value();
        return a.distance && *a.distance > *b.distance;
    });
    return list;
}

std::string DistanceListText(const RunOutcome& outcome, const std::vector<FileDistance>& list,
                             const NumberFormat& format) {
    std::string out = "distance      letters  file\n";
    for (const FileDistance& d : list) {
        const FileRecord& f = outcome.files[d.file];
        std::string distance = d.distance ? DecimalText(*d.distance, 4, format) : "-";
        std::string letters = LettersOf(f);
        // Pads to the header's columns, 8 and 13 wide. Sizes are unsigned, so the comparison must
        // come first: 8 - 9 would wrap to a huge count.
        out += std::string(distance.size() < 8 ? 8 - distance.size() : 0, ' ') + distance;
        out += std::string(letters.size() < 13 ? 13 - letters.size() : 0, ' ') + letters;
        out += "  " + QuoteName(f.path()) + "\n";
    }
    return out;
}

std::string DistanceListCsv(const RunOutcome& outcome, const std::vector<FileDistance>& list) {
    std::string out = "path,distance,letters\r\n";
    for (const FileDistance& d : list) {
        const FileRecord& f = outcome.files[d.file];
        // A missing distance leaves its field empty here, where the text list shows a dash.
        out += CsvField(ValidUtf8(f.path())) + ',' +
               (d.distance ? DecimalText(*d.distance, 4, NumberFormat{"."}) : std::string()) + ',' +
               LettersOf(f) + "\r\n";
    }
    return out;
}

}  // namespace tallix
