// The distance of each file's letters from the run's or a norm's, and the order of the listing.
#include "results/file_distance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallix {
namespace {

// A counted file of these letter counts (Rus 1..33, then Eng 1..26; the rest 0).
FileRecord FileOf(const std::string& name, std::vector<Count> rus, std::vector<Count> eng = {}) {
    FileRecord f(name, name);
    std::vector<Count> letters(kRusSlots + kEngSlots, 0);
    for (std::size_t i = 0; i < rus.size(); ++i) letters[i] = rus[i];
    for (std::size_t i = 0; i < eng.size(); ++i) letters[kRusSlots + i] = eng[i];
    f.SetLetters(std::move(letters));
    return f;
}

StatsState TotalsOf(const RunOutcome& out) {
    StatsState st;
    for (const FileRecord& f : out.files) {
        if (!f.counted()) continue;
        for (std::size_t i = 0; i < f.letters().size(); ++i) st.totals[i + 1] += f.letters()[i];
    }
    return st;
}

TEST(FileDistances, MostDistantFirstTiesInOrderFilesWithoutLettersLast) {
    RunOutcome out;
    out.files = {FileOf("a-like", {1, 1}), FileOf("b-none", {}), FileOf("c-english", {}, {2}),
                 FileOf("d-like", {2, 2}), FileOf("e-half", {1, 0})};
    FileRecord failed;
    failed.name = "f-failed";
    failed.outcome = FileOutcome::Failed;
    out.files.push_back(failed);
    const StatsState st = TotalsOf(out);  // А 4, Б 3, A 2: of 9 letters
    const std::vector<FileDistance> list = FileDistances(out, st, nullptr);
    ASSERT_EQ(list.size(), 5u);  // the failed file is not listed
    std::vector<std::string> order;
    for (const FileDistance& d : list) order.push_back(out.files[d.file].name);
    EXPECT_EQ(order,
              (std::vector<std::string>{"c-english", "e-half", "a-like", "d-like", "b-none"}));
    // c: all of A against 2/9: TV = 1 - 2/9. e: all of А against 4/9: TV = 1 - 4/9.
    EXPECT_NEAR(*list[0].distance, 100.0 * 7 / 9, 1e-9);
    EXPECT_NEAR(*list[1].distance, 100.0 * 5 / 9, 1e-9);
    EXPECT_EQ(*list[2].distance, *list[3].distance);
    EXPECT_FALSE(list[4].distance.has_value());
}

TEST(FileDistances, AgainstANormOfOneClassTheOtherClassIsAllDistance) {
    LetterNorm norm;
    norm.rus = std::vector<double>(kRusSlots, 0.0);
    (*norm.rus)[0] = 50;
    (*norm.rus)[1] = 50;
    RunOutcome out;
    out.files = {FileOf("same", {3, 3}), FileOf("english", {}, {5}), FileOf("mixed", {1, 1}, {2})};
    const StatsState st = TotalsOf(out);
    const std::vector<FileDistance> list = FileDistances(out, st, &norm);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(out.files[list[0].file].name, "english");
    EXPECT_DOUBLE_EQ(*list[0].distance, 100.0);
    EXPECT_DOUBLE_EQ(*list[1].distance, 50.0);  // mixed: half its letters are English
    EXPECT_DOUBLE_EQ(*list[2].distance, 0.0);
    // A norm of both classes weighs each by the file's own letters: only the shares within a
    // class count.
    norm.eng = std::vector<double>(kEngSlots, 0.0);
    (*norm.eng)[0] = 1;
    const std::vector<FileDistance> both = FileDistances(out, st, &norm);
    for (const FileDistance& d : both) EXPECT_DOUBLE_EQ(*d.distance, 0.0) << d.file;
}

TEST(FileDistances, TextAndCsvListings) {
    RunOutcome out;
    out.files = {FileOf("x,y.txt", {1}), FileOf("z.txt", {}, {1})};
    const StatsState st = TotalsOf(out);
    const auto list = FileDistances(out, st, nullptr);
    EXPECT_EQ(DistanceListCsv(out, list),
              "path,distance,letters\r\n\"x,y.txt\",50.0000,1\r\nz.txt,50.0000,1\r\n");
    EXPECT_EQ(DistanceListText(out, list, NumberFormat{","}),
              "distance      letters  file\n"
              " 50,0000            1  x,y.txt\n"
              " 50,0000            1  z.txt\n");
}

}  // namespace
}  // namespace tallix
