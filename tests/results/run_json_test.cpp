#include "results/run_json.h"

#include <gtest/gtest.h>

#include <string>

#include "core/records.h"
#include "core/run_count.h"
#include "results/machine_output.h"

namespace tallix {
namespace {

// What a run writes as JSON reads back as the same numbers, names and outcomes.
TEST(RunJsonTest, ReadsBackWhatTheJsonOutputWrites) {
    StatsState st;
    st.Load();
    for (const auto& [name, text] :
         {std::pair{"a.txt", "abcab"}, std::pair{"\xEF\xF0.txt", "zz!a"}}) {
        SlotCounts counts{};
        for (char c : std::string(text)) {
            ++counts[static_cast<std::size_t>(c == '!' ? FlatIndex(CharClass::Sign, 1)
                                                       : FlatIndex(CharClass::Eng, c - 'a' + 1))];
        }
        st.curFileName = name;
        TakeFileCounts(st, counts);
    }
    st.totalChars = SumOfTotals(st);
    RunOutcome out;
    out.kind = RunKind::Folder;
    out.files = {
        {"a.txt", "/d/a.txt", FileOutcome::Counted, {}, CodePage::Dos, 5, false},
        {"\xEF\xF0.txt", "/d/\xEF\xF0.txt", FileOutcome::Changed, kChangedWhileRead, CodePage::Win,
         4, true},
        {"link", "/d/link", FileOutcome::Skipped, "the same file as /d/a.txt", {}, 0, false, true},
        {"pipe", "/d/pipe", FileOutcome::Skipped, "not a regular file (a named pipe)", {}, 0},
    };
    const std::string json = JsonOutput({"/d", "/e"}, out, st, MachineRows(st), LeftOut{2, 1});
    auto run = ReadRunJson(json);
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_EQ(run->paths, (std::vector<std::string>{"/d", "/e"}));
    EXPECT_TRUE(run->folderRun);
    EXPECT_EQ(run->totals, st.totals);
    EXPECT_EQ(run->recordShare, st.recordShares);
    EXPECT_EQ(run->recordFile, st.recordFiles);
    EXPECT_EQ(run->highestShare, st.highestShares) << "the unrounded shares survive the text";
    EXPECT_EQ(run->subfoldersLeftOut, 2u);
    EXPECT_EQ(run->folderLinks, 1u);
    ASSERT_EQ(run->files.size(), 4u);
    EXPECT_EQ(run->files[1].name, "\xEF\xF0.txt");
    EXPECT_EQ(run->files[1].status, "changed");
    EXPECT_EQ(run->files[1].reason, kChangedWhileRead);
    EXPECT_EQ(run->files[1].codePage, "win");
    EXPECT_TRUE(run->files[1].binary);
    EXPECT_EQ(run->files[2].reason, "the same file as /d/a.txt");
    EXPECT_EQ(run->binaryFiles, 1u);
}

TEST(RunJsonTest, RefusesWhatIsNotARunsOutputAndSaysWhy) {
    StatsState st;
    RunOutcome out;
    out.kind = RunKind::SingleFile;
    const std::string good = JsonOutput({"/f"}, out, st, MachineRows(st));
    ASSERT_TRUE(ReadRunJson(good).ok());
    const auto without = [&good](const std::string& piece) {
        std::string s = good;
        const auto at = s.find(piece);
        return at == std::string::npos ? std::string() : s.erase(at, piece.size());
    };
    struct Case {
        std::string text;
        std::string error;  // how the error begins
    };
    const Case cases[] = {
        {"{\"path\": ", "line 1, column 10: "},
        {"[1]", "not an object"},
        {"{\"a\": 1}", "no \"run\" kind"},
        {without(", \"highest_share\": 0"), "no \"highest_share\""},
        {without("    {\"class\": \"eng\", \"label\": \"Q\", \"count\": 0, \"share\": 0, "
                 "\"best_share\": 0, \"best_file\": \"\", \"highest_share\": 0},\n"),
         "the character Q of class eng is missing"},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.text.empty()) << c.error;
        const auto run = ReadRunJson(c.text);
        ASSERT_FALSE(run.ok()) << c.error;
        EXPECT_EQ(run.error().rfind(c.error, 0), 0u) << run.error();
    }
}

}  // namespace
}  // namespace tallix
