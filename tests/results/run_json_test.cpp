/*
 * Checks that the JSON written for a run can be read back and that altered output is refused with
 * a precise message. Small texts are counted, written with JsonOutput, and often edited by
 * replacing one piece. Refusal has two stages: ReadRunJson rejects what has the wrong form, and
 * CheckRunJson, called on what was read, rejects numbers that contradict one another. The edits
 * depend on the exact spacing and member order of the output, so a change to its layout has to be
 * carried over to the pieces here.
 */
#include "results/run_json.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "core/records.h"
#include "core/run_count.h"
#include "results/comparison.h"
#include "results/letter_norm.h"
#include "results/machine_output.h"
#include "tests/support/file_records.h"

namespace tallix {
namespace {

using testing::RecordOf;

// Files counted one after the other into `st`, as a run takes them; each text's letters a..z
// and '!' are counted, anything else is a byte of no class.
void CountFiles(StatsState& st, const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [name, text] : files) {
        // Counts start from zero for each file, since a record is the share within one file.
        SlotCounts counts{};
        for (char c : text) {
            if (c == '!') ++counts[static_cast<std::size_t>(FlatIndex(CharClass::Sign, 1))];
            if (c >= 'a' && c <= 'z') {
                // Slots are numbered from 1, so a is slot 1 and z slot 26.
                ++counts[static_cast<std::size_t>(FlatIndex(CharClass::Eng, c - 'a' + 1))];
            }
        }
        // The counts carry no name, so the state has to know the file before TakeFileCounts can
        // credit a record to it.
        st.curFileName = name;
        TakeFileCounts(st, counts);
    }
    // Set after the last file, because the shares of the whole run are taken of this sum.
    st.totalChars = SumOfTotals(st);
}

// The output of a run over /d: a.txt "abcab" (Dos), \xEF\xF0.txt "zz!a" (changed while read,
// binary) and two files skipped.
std::string FolderRunJson(const Comparison* compare = nullptr) {
    StatsState st;
    st.Load();
    // a.txt has a and b at 2 of 5 (40 %) and c at 1 of 5 (20 %); the second file has z at 2 of 4
    // (50 %), and a and ! at 1 of 4 (25 %). The second name is not valid UTF-8, so the output has
    // to carry such bytes too.
    CountFiles(st, {{"a.txt", "abcab"}, {"\xEF\xF0.txt", "zz!a"}});
    RunOutcome out;
    out.kind = RunKind::Folder;
    // The sizes of 5 and 4 bytes match the texts counted above, because CheckRunJson holds the
    // number of characters against them. The skipped files have a reason and no code page.
    out.files = {
        RecordOf("a.txt", "/d/a.txt", FileOutcome::Counted, CodePage::Dos, false, false, 5),
        RecordOf("\xEF\xF0.txt", "/d/\xEF\xF0.txt", FileOutcome::Changed, CodePage::Win, true,
                 false, 4, kChangedWhileRead),
        RecordOf("link", "/d/link", FileOutcome::Skipped, {}, false, true, 0,
                 "the same file as /d/a.txt"),
        RecordOf("pipe", "/d/pipe", FileOutcome::Skipped, {}, false, false, 0,
                 "not a regular file (a named pipe)"),
    };
    return JsonOutput({"/d", "/e"}, out, st, MachineRows(st), LeftOut{2, 1}, compare);
}

// The same output as version 1 wrote it: without the uncounted characters and the detection.
std::string AsVersion1(const std::string& json) {
    // Both patterns follow the layout of the output to the letter: the first takes out two whole
    // lines of the run, the second two members of each file. The second matches only a null
    // detection, so a record with a real one would keep members that version 1 does not have.
    std::string s = std::regex_replace(
        json, std::regex("  \"uncounted_chars\": [0-9]+,\n  \"files_ambiguous\": [0-9]+,\n"), "");
    s = std::regex_replace(s, std::regex(", \"uncounted_chars\": [0-9]+, \"detection\": null"), "");
    return std::regex_replace(s, std::regex("\"version\": 3,"), "\"version\": 1,");
}

// The output of a run over the one file /f "abc".
std::string FileRunJson() {
    StatsState st;
    // Three different letters in 3 bytes, so each has a share of one third, in the file as in the
    // run.
    CountFiles(st, {{"f", "abc"}});
    RunOutcome out;
    out.kind = RunKind::SingleFile;
    out.files = {RecordOf("f", "/f", FileOutcome::Counted, CodePage::Win, false, false, 3)};
    return JsonOutput({"/f"}, out, st, MachineRows(st));
}

// `text` with its one `piece` replaced; empty when the piece is not there once.
std::string Replaced(const std::string& text, const std::string& piece, const std::string& with) {
    const auto at = text.find(piece);
    // A piece that occurs twice would leave unclear which one was meant, so it fails like a
    // missing one. An empty result passes through a nested call, since nothing is found in it, and
    // the tests assert that the text is not empty before they use it.
    if (at == std::string::npos || text.find(piece, at + 1) != std::string::npos) return {};
    std::string s = text;
    return s.replace(at, piece.size(), with);
}

// What a run writes as JSON reads back as the same numbers, names and outcomes.
TEST(RunJsonTest, ReadsBackWhatTheJsonOutputWrites) {
    // The same files are counted here a second time, so the parsed run can be compared with the
    // state itself.
    StatsState st;
    st.Load();
    CountFiles(st, {{"a.txt", "abcab"}, {"\xEF\xF0.txt", "zz!a"}});
    const std::string json = FolderRunJson();
    auto run = ReadRunJson(json);
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_EQ(run->paths, (std::vector<std::string>{"/d", "/e"}));
    EXPECT_TRUE(run->folderRun);
    EXPECT_EQ(run->totals, st.totals);
    EXPECT_EQ(run->recordShare, st.recordShares);
    EXPECT_EQ(run->recordFile, st.recordFiles);
    // The values are compared exactly, so the text has to carry enough digits: a third is written
    // as 33.3333321 for the highest share but as 33.3333 for the best share.
    EXPECT_EQ(run->highestShare, st.highestShares) << "the unrounded shares survive the text";
    EXPECT_EQ(run->subfoldersLeftOut, 2u);
    EXPECT_EQ(run->folderLinks, 1u);
    ASSERT_EQ(run->files.size(), 4u);
    EXPECT_EQ(run->files[1].name, "\xEF\xF0.txt");
    // A changed file still counts: its characters are in the totals, and the status and reason
    // tell it apart.
    EXPECT_EQ(run->files[1].status, "changed");
    EXPECT_EQ(run->files[1].reason, kChangedWhileRead);
    EXPECT_EQ(run->files[1].codePage, "win");
    EXPECT_TRUE(run->files[1].binary);
    EXPECT_EQ(run->files[2].reason, "the same file as /d/a.txt");
    EXPECT_EQ(run->binaryFiles, 1u);
    EXPECT_TRUE(CheckRunJson(*run).ok()) << CheckRunJson(*run).error();
    EXPECT_TRUE(CheckRunJson(*ReadRunJson(FileRunJson())).ok());
}

// Stored outputs have no version, and a comparison adds members that a merge passes over.
TEST(RunJsonTest, OutputWithoutVersionOrWithAComparisonReadsBack) {
    // rfind with position 0 tests whether the text begins with the piece. AsVersion1 looks for
    // this same version number, so the two change together.
    ASSERT_EQ(FolderRunJson().rfind("{\n  \"version\": 3,\n  \"path\": ", 0), 0u);
    const std::string json = AsVersion1(FolderRunJson());
    ASSERT_EQ(json.rfind("{\n  \"version\": 1,\n  \"path\": ", 0), 0u) << json.substr(0, 60);
    ASSERT_TRUE(ReadRunJson(json).ok()) << ReadRunJson(json).error();
    const std::string unversioned = Replaced(json, "  \"version\": 1,\n", "");
    ASSERT_FALSE(unversioned.empty());
    const auto run = ReadRunJson(unversioned);
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_TRUE(CheckRunJson(*run).ok());
    // Output of the first tallix-cli with highest shares, before files could change.
    const std::string first =
        Replaced(Replaced(AsVersion1(FileRunJson()), "  \"version\": 1,\n", ""),
                 "  \"files_changed\": 0,\n", "");
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(ReadRunJson(first).ok()) << ReadRunJson(first).error();
    EXPECT_TRUE(CheckRunJson(*ReadRunJson(first)).ok());

    StatsState st;
    CountFiles(st, {{"a.txt", "abcab"}, {"\xEF\xF0.txt", "zz!a"}});
    // A norm of a single character is enough for the output to gain its comparison members.
    auto norm = ParseNorm(R"({"characters": [{"class": "eng", "label": "a", "share": 100}]})");
    ASSERT_TRUE(norm.ok()) << norm.error();
    const Comparison compare = Compare(st, "mine.json", *norm);
    const std::string compared = FolderRunJson(&compare);
    ASSERT_NE(compared.find("\"norm_share\""), std::string::npos);
    const auto withCompare = ReadRunJson(compared);
    ASSERT_TRUE(withCompare.ok()) << withCompare.error();
    // The run compared with here came from the version 1 text, so this also shows that both forms
    // give the same totals.
    EXPECT_EQ(withCompare->totals, run->totals);
}

TEST(RunJsonTest, RefusesWhatIsNotARunsOutputAndSaysWhy) {
    StatsState st;
    RunOutcome out;
    out.kind = RunKind::SingleFile;
    // Nothing is counted and no file is listed, so the counts and shares are plain zeros that the
    // pieces below can name.
    const std::string good = JsonOutput({"/f"}, out, st, MachineRows(st));
    ASSERT_TRUE(ReadRunJson(good).ok());
    // Takes out the first occurrence, where Replaced would give up, because a highest share of 0
    // stands in every character of this output.
    const auto without = [&good](const std::string& piece) {
        std::string s = good;
        const auto at = s.find(piece);
        return at == std::string::npos ? std::string() : s.erase(at, piece.size());
    };
    struct Case {
        std::string text;
        std::string error;  // how the error begins
    };
    // The cases go from broken JSON to wrong members and values. The first text is 9 characters
    // long, so the parser stops at column 10. A version outside 1 to 3 is refused, and members are
    // checked against the version the text claims to have. The last case shows that control bytes
    // from the input come out escaped in the message.
    const Case cases[] = {
        {"{\"path\": ", "line 1, column 10: "},
        {"[1]", "not an object"},
        {"{\"a\": 1}", "no \"run\" kind"},
        {without(", \"highest_share\": 0"), "no \"highest_share\""},
        {without("    {\"class\": \"eng\", \"label\": \"Q\", \"count\": 0, \"share\": 0, "
                 "\"best_share\": 0, \"best_file\": \"\", \"highest_share\": 0},\n"),
         "the character Q of class eng is missing"},
        {Replaced(good, "\"version\": 3", "\"version\": 999"),
         "of format version 999, where this tallix-cli reads versions 1 to 3 (written by a later "
         "tallix-cli?)"},
        {Replaced(good, "\"version\": 3", "\"version\": 0"),
         "of format version 0, where this tallix-cli reads versions 1 to 3"},
        {Replaced(good, "\"version\": 3", "\"version\": \"1\""),
         "\"version\" is a string, expected a number"},
        // A member the version does not have could carry counts that a merge would drop: the
        // n-grams came with version 2.
        {Replaced(good, "\"version\": 3,", "\"version\": 1, \"ngrams\": [],"),
         "the run has a member 'ngrams', which version 1 of the output does not have"},
        // Version 1 had no uncounted characters: a member of version 3 in it is refused.
        {Replaced(AsVersion1(good), "\"version\": 1,", "\"version\": 1, \"uncounted_chars\": 0,"),
         "the run has a member 'uncounted_chars', which version 1 of the output does not have"},
        {Replaced(good, "\"path\": \"/f\",", "\"path\": \"/g\","),
         "\"path\" is not the first of \"paths\""},
        {Replaced(good, "\"total_chars\": 0", "\"total_chars\": -1"),
         "no \"total_chars\" that is a whole number from 0"},
        {Replaced(good, "\"sign\": 0}", "\"sign\": 0, \"digit\": 0}"),
         "\"totals\" has a member 'digit', which version 3 of the output does not have"},
        {Replaced(good, "\"files_binary\": 0", "\"files_binary\": 1.5"),
         "\"files_binary\" is not a whole number from 0"},
        {Replaced(good, "\"label\": \"Q\", \"count\": 0,",
                  "\"label\": \"Q\", \"count\": 0, \"uncounted\": 1,"),
         "a character has a member 'uncounted', which version 3 of the output does not have"},
        {Replaced(good, "\"label\": \"Q\"", "\"label\": \"\\u001b]0;x\\u0007\""),
         "an unknown or repeated character $'\\033'']0;x'$'\\007' of class 'eng'"},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.text.empty()) << c.error;
        const auto run = ReadRunJson(c.text);
        ASSERT_FALSE(run.ok()) << c.error;
        // Only the start is compared, as some messages go on, for instance with the parser's own
        // words after the column.
        EXPECT_EQ(run.error().rfind(c.error, 0), 0u) << run.error();
    }
}

// Files of an output that a run never writes.
TEST(RunJsonTest, RefusesFilesNoRunWritesNamingTheFile) {
    const std::string good = FolderRunJson();
    // The opening of the first file's record, which sets it apart from the other three.
    const std::string a = "{\"name\": \"a.txt\", \"path\": \"/d/a.txt\", \"status\": \"counted\"";
    // Messages number the files from 1 and give the path, so a.txt is file 1 and the pipe file 4.
    // What a file must have depends on its status: a counted one needs a code page and bytes, a
    // skipped one a reason.
    const std::pair<std::string, std::string> cases[] = {
        {Replaced(AsVersion1(good), a, a + ", \"uncounted_chars\": 0"),
         "file 1 (/d/a.txt) has a member 'uncounted_chars', which version 1 of the output does not "
         "have"},
        {Replaced(good, a,
                  "{\"name\": \"a.txt\", \"path\": \"/d/a.txt\", \"status\": \"gone\\u001b\""),
         "file 1 (/d/a.txt) has an unknown status 'gone'$'\\033'"},
        {Replaced(good, "\"bytes\": 5, \"binary\": false", "\"bytes\": 5, \"binary\": 0"),
         "file 1 (/d/a.txt) has a \"binary\" that is not true or false"},
        {Replaced(good, "\"code_page\": \"dos\", \"bytes\": 5", "\"code_page\": \"dos\""),
         "file 1 (/d/a.txt) was counted but has no code page or bytes"},
        {Replaced(good, ", \"reason\": \"not a regular file (a named pipe)\"", ""),
         "file 4 (/d/pipe) was not counted as planned and has no reason"},
    };
    for (const auto& [text, error] : cases) {
        ASSERT_FALSE(text.empty()) << error;
        const auto run = ReadRunJson(text);
        ASSERT_FALSE(run.ok()) << error;
        EXPECT_EQ(run.error(), error);
    }
}

// Every number an output gives beside the counts is checked against them: an output that was
// edited, or put together by hand, is refused with what does not add up.
TEST(RunJsonTest, NumbersThatDoNotAddUpAreNamed) {
    // Over /d: A 3, B 2, C 1, Z 2, ! 1; 9 characters in 9 bytes. a.txt has the records of
    // A (40 %), B, C; the changed file those of Z (50 %) and !.
    const std::string folder = FolderRunJson(), file = FileRunJson();
    // Begins the object of the letter A at its count. B has the same best share and best file, so
    // a piece without the label would occur twice and Replaced would return nothing.
    const auto A = [](const std::string& rest) {
        return "{\"class\": \"eng\", \"label\": \"A\", \"count\": " + rest;
    };
    // With A at 4 the counts give 10, and total_chars is reported before the class total, which is
    // off as well. A file of 4 bytes instead of 5 leaves 8 bytes for 9 characters. The run's share
    // of A, 3 of 9, is the mean of 40 % over 5 characters and 25 % over 4, so its highest share
    // cannot be as low as 30. In the one-file run, 100 is not below the run's share, but it
    // differs from the 1 in 3 that the only file gives.
    const std::pair<std::string, std::string> cases[] = {
        {Replaced(folder, "\"total_chars\": 9", "\"total_chars\": 10"),
         "\"total_chars\" is 10 where the counts add up to 9"},
        {Replaced(folder, A("3,"), A("4,")), "\"total_chars\" is 9 where the counts add up to 10"},
        {Replaced(folder, "\"eng\": 8", "\"eng\": 7"),
         "the total of class eng is 7 where its counts add up to 8"},
        {Replaced(folder, A("3, \"share\": 33.3333"), A("3, \"share\": 33.3334")),
         "the character A of class eng has a share that its count does not give"},
        {Replaced(folder, "\"files_counted\": 2", "\"files_counted\": 3"),
         "\"files_counted\" is 3 where the files listed give 2"},
        {Replaced(folder, "\"files_not_counted\": 2", "\"files_not_counted\": 0"),
         "\"files_not_counted\" is 0 where the files listed give 2"},
        {Replaced(folder, "\"files_binary\": 1", "\"files_binary\": 0"),
         "\"files_binary\" is 0 where the files listed give 1"},
        {Replaced(folder, "\"files_changed\": 1", "\"files_changed\": 0"),
         "\"files_changed\" is 0 where the files listed give 1"},
        {Replaced(folder, "\"code_page\": \"dos\"", "\"code_page\": \"ebcdic\""),
         "/d/a.txt has the unknown code page 'ebcdic'"},
        {Replaced(folder, "\"bytes\": 5", "\"bytes\": 4"),
         "9 characters counted in 8 bytes of the files listed"},
        {Replaced(folder, A("3, \"share\": 33.3333, \"best_share\": 40, \"best_file\": \"a.txt\""),
                  A("3, \"share\": 33.3333, \"best_share\": 40, \"best_file\": \"b.txt\"")),
         "the character A of class eng has the best file 'b.txt', which is not a counted file"},
        {Replaced(folder, "\"best_file\": \"a.txt\", \"highest_share\": 20}",
                  "\"best_file\": \"link\", \"highest_share\": 20}"),
         "the character C of class eng has the best file 'link', which is not a counted file"},
        {Replaced(folder,
                  A("3, \"share\": 33.3333, \"best_share\": 40, \"best_file\": \"a.txt\", "
                    "\"highest_share\": 40"),
                  A("3, \"share\": 33.3333, \"best_share\": 40, \"best_file\": \"a.txt\", "
                    "\"highest_share\": 100")),
         "the character A of class eng has a best share that its highest share does not give"},
        {Replaced(folder,
                  A("3, \"share\": 33.3333, \"best_share\": 40, \"best_file\": \"a.txt\", "
                    "\"highest_share\": 40"),
                  A("3, \"share\": 33.3333, \"best_share\": 30, \"best_file\": \"a.txt\", "
                    "\"highest_share\": 30")),
         "the character A of class eng has a highest share below its share of the run"},
        {Replaced(folder, "\"label\": \"Q\", \"count\": 0, \"share\": 0, \"best_share\": 0",
                  "\"label\": \"Q\", \"count\": 0, \"share\": 0, \"best_share\": 1"),
         "the character Q of class eng has a best share or file but no count"},
        // One file: its shares are the run's. "abc" gives A a third, never all.
        {Replaced(file,
                  A("1, \"share\": 33.3333, \"best_share\": 33.3333, \"best_file\": \"f\", "
                    "\"highest_share\": 33.3333321"),
                  A("1, \"share\": 33.3333, \"best_share\": 100, \"best_file\": \"f\", "
                    "\"highest_share\": 100")),
         "the character A of class eng has a highest share or best file other than that of its "
         "only file"},
        {Replaced(folder, "\"run\": \"folder\"", "\"run\": \"file\""),
         "a run over one file that lists 2 paths and 4 files"},
    };
    for (const auto& [text, error] : cases) {
        ASSERT_FALSE(text.empty()) << error << "\n" << folder;
        const auto run = ReadRunJson(text);
        // The edited text must still be readable, which shows that the refusal comes from
        // CheckRunJson and not from the reader.
        ASSERT_TRUE(run.ok()) << run.error();
        const Status checked = CheckRunJson(*run);
        ASSERT_FALSE(checked.ok()) << error;
        EXPECT_EQ(checked.error(), error);
    }
}

// Counts near 2^63: each may be read, but a sum that passes what a count holds is refused.
TEST(RunJsonTest, CountsWhoseSumDoesNotFitAreRefused) {
    const std::string file = FileRunJson();
    // 9223372036854775807 is 2^63 - 1, the largest signed 64-bit value, so adding the 1 of B or of
    // C already passes it.
    std::string big = Replaced(file, "\"label\": \"A\", \"count\": 1,",
                               "\"label\": \"A\", \"count\": 9223372036854775807,");
    ASSERT_FALSE(big.empty());
    const auto run = ReadRunJson(big);
    ASSERT_TRUE(run.ok()) << run.error();
    // total_chars still says 3, yet the error is that the sum does not fit, not that the two
    // differ.
    EXPECT_EQ(CheckRunJson(*run).error(), kCountsDoNotFit);
}

}  // namespace
}  // namespace tallix
