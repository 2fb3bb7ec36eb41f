// What the counts leave out and how sure each reading is, end to end: the listing of every
// character (--all-characters) over every page, standard input, compressed files, threads and
// merges; the uncounted characters and the detection evidence of the summary and the JSON.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "cli_folder_test.h"
#include "cli_process.h"
#include "tests/support/compress.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace tallix::test {
namespace {

namespace fs = std::filesystem;

// Writes files of exact bytes into a test folder, runs the command-line program on them, and
// checks its exit status, standard output and error text. PutCorpus fills the folder c, which two
// of the tests share and must lay down before their first run; the distance test builds its own
// folder d. Short texts are held against literal output. Larger ones are checked by runs that must
// agree, such as one job against four, or merged JSON against a single run.
class CharactersCliTest : public CliFolderTest {
  protected:
    // A folder of every page: cp1251 with its one unassigned byte, cp866, KOI8-R, UTF-8 whose
    // bytes after the first 10000 are broken, and a gzip file of UTF-8.
    void PutCorpus() {
        // The phrase takes 19 bytes, so the loop ends after 158 rounds at 3002 bytes; the byte
        // 0x98 is then added once, at the end.
        std::string win;
        while (win.size() < 3000)
            win += "\xD1\xFA\xE5\xF8\xFC \xE5\xF9\xB8 \xAB\xFD\xF2\xE8\xF5\xBB \x97 ";
        Put("c/a-win.txt", win + "\x98");
        std::string dos;
        while (dos.size() < 3000) dos += "\x8F\xE0\xA8\xA2\xA5\xE2, \xAC\xA8\xE0! ";
        Put("c/b-dos.txt", dos);
        std::string koi8;
        while (koi8.size() < 3000) koi8 += "\xF0\xD2\xC9\xD7\xC5\xD4, \xCD\xC9\xD2! ";
        Put("c/c-koi8.txt", koi8);
        // At 44 bytes a round the valid text comes to 273 rounds, 12012 bytes, which puts the
        // broken tail past the first 10000. The tail has a byte UTF-8 does not use (FF), a
        // three-byte sequence cut after two, an overlong form (C0 80) and a four-byte sequence cut
        // by the end of the file.
        std::string utf8;
        while (utf8.size() < 12000) utf8 += "Ёжик «в» тумане — 😀 café ";
        Put("c/d-utf8.txt", utf8 + "\xFF\xE2\x82 \xC0\x80 end \xF0\x9F\x98");
        // The line has 30 characters with its spaces, so one that occurs once has the share
        // 100/30, printed as 3.3333. A run over c reaches this text with both -r and -z.
        Put("c/sub/e.txt.gz", tallix::testing::Compress("Їжак ґава євро і ў Ђ é ü 😀 «»—", 1));
    }
};

TEST_F(CharactersCliTest, ASmallTextListsEachCharacterMostFrequentFirst) {
    // "Ёжж" in cp1251, a line end, and the byte that code page 1251 assigns no character.
    const std::string file = Put("t.txt", "\xA8\xE6\xE6\n\x98");
    const ProcessResult csv =
        Cli({"--all-characters", "--format", "csv", "--code-page", "win", file});
    ASSERT_EQ(csv.status, 0) << csv.err;
    // Five characters make the shares 2/5 = 40 and 1/5 = 20. The three that occur once come in
    // order of code point, U+000A, U+0098, U+0401, which fixes the order of a tie. Control
    // characters are written as escapes, so a line end cannot break its row.
    EXPECT_EQ(csv.out,
              "char,code_point,name,category,count,share\r\n"
              "ж,U+0436,CYRILLIC SMALL LETTER ZHE,Ll,2,40\r\n"
              "\\n,U+000A,<control-000A>,Cc,1,20\r\n"
              "\\u0098,U+0098,<control-0098>,Cc,1,20\r\n"
              "Ё,U+0401,CYRILLIC CAPITAL LETTER IO,Lu,1,20\r\n");
    const ProcessResult text = Cli({"--all-characters", "--code-page", "win", file});
    EXPECT_EQ(text.out.substr(0, text.out.find('\n')),
              "char    code point         count     share  category  name");
    EXPECT_NE(text.out.find("\nж       U+0436                 2        40  Ll        CYRILLIC "
                            "SMALL LETTER ZHE\n\\n      U+000A"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("\n\\u0098  U+0098 "), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\ntotal                          5       100\n"), std::string::npos);
    // The plain run's summary counts them; the listing's does not send the user to itself.
    EXPECT_NE(text.err.find("tallix-cli: 2 characters in none of the classes, not counted\n"),
              std::string::npos)
        << text.err;
    // The two are the line end and 0x98. The text expected of the listing above ends right after
    // "not counted", so the hint given here would fail there.
    const ProcessResult plain = Cli({"--code-page", "win", file});
    EXPECT_NE(plain.err.find("tallix-cli: 2 characters in none of the classes, not counted; "
                             "--all-characters lists them\n"),
              std::string::npos)
        << plain.err;
}

TEST_F(CharactersCliTest, InvalidUtf8BytesAreEntriesOfTheirOwn) {
    // D0 96 is Ж. E2 82 begins a three-byte character that the space cuts off, and FF cannot begin
    // one, so these bytes count singly: five entries of 1/5 = 20.
    const std::string file = Put("u.txt", "\xD0\x96\xE2\x82 \xFF");
    const ProcessResult csv =
        Cli({"--all-characters", "--format", "csv", "--code-page", "utf8", file});
    // At equal counts the invalid bytes follow the valid characters, in order of byte value, with
    // an empty category. The prefix 0x keeps the byte 0x82 apart from the character U+0082.
    EXPECT_EQ(csv.out,
              "char,code_point,name,category,count,share\r\n"
              " ,U+0020,SPACE,Zs,1,20\r\n"
              "Ж,U+0416,CYRILLIC CAPITAL LETTER ZHE,Lu,1,20\r\n"
              "\\x82,0x82,<invalid byte>,,1,20\r\n"
              "\\xE2,0xE2,<invalid byte>,,1,20\r\n"
              "\\xFF,0xFF,<invalid byte>,,1,20\r\n");
}

// Threads, chunks, globs, subfolders, compressed files and standard input list alike, and
// merged shards list what one run over them lists.
TEST_F(CharactersCliTest, EveryWayOfRunningListsTheSame) {
    PutCorpus();
    for (const char* format : {"csv", "json"}) {
        // No code page is given, so the outputs agree only if detection reads the files alike
        // however the work is shared out.
        const std::vector<std::string> run = {"--all-characters", "-r",   "-z",
                                              "--format",         format, P("c")};
        std::vector<std::string> one = run, many = run;
        one.insert(one.begin(), {"--jobs", "1"});
        many.insert(many.begin(), {"--jobs", "4"});
        const ProcessResult a = Cli(one), b = Cli(many);
        ASSERT_EQ(a.status, 0) << a.err;
        EXPECT_EQ(a.out, b.out) << format;
    }
    // The gzip file alone: the characters of the line, none left out.
    const ProcessResult gz =
        Cli({"--all-characters", "-z", "--format", "csv", P("c/sub/e.txt.gz")});
    EXPECT_NE(gz.out.find("ґ,U+0491,CYRILLIC SMALL LETTER GHE WITH UPTURN,Ll,1,3.3333\r\n"),
              std::string::npos)
        << gz.out;
    EXPECT_NE(gz.out.find("😀,U+1F600,GRINNING FACE,So,1,3.3333\r\n"), std::string::npos);
    // Standard input, and a glob that leaves out all but the UTF-8 file.
    ProcessOptions in;
    in.stdinBytes = tallix::testing::ReadAll(P("c/d-utf8.txt"));
    const ProcessResult stdinRun = Cli({"--all-characters", "--format", "csv", "-"}, in);
    // Without -r the subfolder stays out, and the pattern matches d-utf8.txt alone. The CSV
    // listing has no column for a file name, so it can equal that of standard input.
    const ProcessResult globbed =
        Cli({"--all-characters", "--format", "csv", "-g", "*utf8*", P("c")});
    EXPECT_EQ(stdinRun.out, globbed.out);
    EXPECT_NE(stdinRun.out.find("\\xFF,0xFF,<invalid byte>,,1,"), std::string::npos);

    // Shards merged.
    std::vector<std::string> jsons;
    for (const char* shard : {"c/a-win.txt", "c/b-dos.txt", "c/c-koi8.txt", "c/d-utf8.txt"}) {
        ProcessOptions toFile;
        // The JSON files land in c beside their sources, so from here on a run over the folder
        // would count them too; the single run below has to name its four files.
        toFile.stdoutPath = P(std::string(shard) + ".json");
        ASSERT_EQ(Cli({"--all-characters", "--format", "json", P(shard)}, toFile).status, 0);
        jsons.push_back(toFile.stdoutPath);
    }
    for (const char* format : {"text", "csv", "json"}) {
        std::vector<std::string> one = {"--all-characters", "--format",       format,
                                        P("c/a-win.txt"),   P("c/b-dos.txt"), P("c/c-koi8.txt"),
                                        P("c/d-utf8.txt")};
        std::vector<std::string> merge = {"merge", "--all-characters", "--format", format};
        merge.insert(merge.end(), jsons.begin(), jsons.end());
        EXPECT_EQ(Cli(merge).out, Cli(one).out) << format;
    }
    // A plain run's JSON cannot be merged into a listing.
    ProcessOptions toFile;
    toFile.stdoutPath = P("plain.json");
    ASSERT_EQ(Cli({"--format", "json", P("c/a-win.txt")}, toFile).status, 0);
    // The first input is a proper listing, so one unfit shard is enough to refuse the whole merge.
    const ProcessResult refused = Cli({"merge", "--all-characters", jsons[0], P("plain.json")});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("has no \"all_characters\""), std::string::npos) << refused.err;
}

TEST_F(CharactersCliTest, JsonGivesTheUncountedCharactersAndTheDetectionOfEachFile) {
    PutCorpus();
    Put("c/f-word.txt", "\xF2\xEE\xF2");  // "тот" in cp1251: KOI8-R reads it nearly as well
    // Without -r the gzip file in c/sub stays out, which leaves five files in name order,
    // f-word.txt last.
    const ProcessResult r = Cli({"--format", "json", P("c")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"files_ambiguous\": 1,"), std::string::npos);
    EXPECT_NE(r.out.find("\"name\": \"f-word.txt\", \"path\": \"" + P("c/f-word.txt") +
                         "\", \"status\": \"counted\", \"code_page\": \"win\", \"bytes\": 3, "
                         "\"binary\": false, \"uncounted_chars\": 0, \"detection\": {\"page\": "
                         "\"win\", \"runner_up\": \"koi8r\", \"margin\": "),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"ambiguous\": true}"), std::string::npos);
    EXPECT_NE(r.err.find("tallix-cli: 1 file read in a code page that detection found ambiguous"),
              std::string::npos)
        << r.err;
    // A page chosen by hand has no detection.
    const ProcessResult chosen = Cli({"--format", "json", "--code-page", "dos", P("c/b-dos.txt")});
    EXPECT_NE(chosen.out.find("\"detection\": null}"), std::string::npos) << chosen.out;
    EXPECT_EQ(chosen.out.find("files look"), std::string::npos);
    // The checks above have run by now; without python3 the sums below are left out and the test
    // is reported as skipped.
    if (RunProgram({"python3", "-c", "import json"}).status != 0) GTEST_SKIP() << "no python3";
    ProcessOptions in;
    in.stdinBytes = r.out;
    // The slice takes the first four files, since the runner-up of f-word.txt is checked above.
    const ProcessResult py = RunProgram(
        {"python3", "-c",
         "import json, sys\n"
         "d = json.load(sys.stdin)\n"
         "files = [f for f in d['files'] if f['status'] == 'counted']\n"
         "assert d['uncounted_chars'] == sum(f['uncounted_chars'] for f in files)\n"
         "assert d['files_ambiguous'] == sum(f['detection']['ambiguous'] for f in files)\n"
         "assert all(f['detection']['page'] == f['code_page'] for f in files)\n"
         "assert [f['detection']['runner_up'] for f in files][:4] == "
         "['koi8r', 'win', 'win', 'win'], files\n"},
        in);
    EXPECT_EQ(py.status, 0) << py.err;
}

// A file read in the wrong code page lies far from the others' letters and comes first; the
// listing of shards merged is that of one run.
TEST_F(CharactersCliTest, DistancesPutTheFileThatDoesNotFitFirst) {
    std::string win;
    while (win.size() < 2000) win += "\xD1\xFA\xE5\xF8\xFC \xE5\xF9\xB8 \xFD\xF2\xE8\xF5 ";
    Put("d/a.txt", win);
    // Twice the text has the same letter shares as a.txt, so these two files agree and together
    // outweigh the third.
    Put("d/b.txt", win + win);
    std::string dos;
    while (dos.size() < 2000) dos += "\x8F\xE0\xA8\xA2\xA5\xE2, \xAC\xA8\xE0! ";
    // Read as cp1251, the cp866 byte E0 is а instead of р, and A8 is Ё instead of и, so these
    // letters do not match those of the other files.
    Put("d/c-dos.txt", dos);
    // With no letter in the file there is no distance: "-" in the text output, null in JSON.
    Put("d/d-empty.txt", "123");
    // The list ends with --format, so the name of a format must be added next, before the paths.
    const std::vector<std::string> run = {"--distances", "--code-page", "win", "--format"};
    auto with = [&](std::vector<std::string> args, const std::string& format,
                    const std::vector<std::string>& paths) {
        args.push_back(format);
        args.insert(args.end(), paths.begin(), paths.end());
        return Cli(args);
    };
    const ProcessResult text = with(run, "text", {P("d")});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out.substr(0, text.out.find('\n')), "distance      letters  file");
    const std::string first = text.out.substr(text.out.find('\n') + 1);
    EXPECT_NE(first.find("  " + P("d/c-dos.txt") + "\n"), std::string::npos);
    EXPECT_LT(first.find(P("d/c-dos.txt")), first.find(P("d/a.txt")));
    EXPECT_NE(text.out.find("       -            0  " + P("d/d-empty.txt") + "\n"),
              std::string::npos)
        << text.out;
    const ProcessResult json = with(run, "json", {P("d")});
    EXPECT_NE(json.out.find("\"distance\": null}"), std::string::npos) << json.out;
    // Shards merged.
    std::vector<std::string> jsons;
    for (const char* shard : {"d/a.txt", "d/b.txt", "d/c-dos.txt", "d/d-empty.txt"}) {
        ProcessOptions toFile;
        toFile.stdoutPath = P(std::string(shard) + ".json");
        // Here too the output lands in the folder of its sources, so the single run below names
        // the files instead of d.
        std::vector<std::string> args = run;
        args.insert(args.end(), {"json", P(shard)});
        ASSERT_EQ(Cli(args, toFile).status, 0);
        jsons.push_back(toFile.stdoutPath);
    }
    for (const char* format : {"csv", "json"}) {
        std::vector<std::string> merge = {"merge", "--distances", "--format", format};
        merge.insert(merge.end(), jsons.begin(), jsons.end());
        EXPECT_EQ(
            Cli(merge).out,
            with(run, format, {P("d/a.txt"), P("d/b.txt"), P("d/c-dos.txt"), P("d/d-empty.txt")})
                .out)
            << format;
    }
    ProcessOptions toFile;
    toFile.stdoutPath = P("plain.json");
    ASSERT_EQ(Cli({"--format", "json", P("d/a.txt")}, toFile).status, 0);
    // Merging distances needs the letters that a --distances run stores in its JSON, and a plain
    // result lacks them.
    const ProcessResult refused = Cli({"merge", "--distances", jsons[0], P("plain.json")});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("has no \"letters\""), std::string::npos) << refused.err;
    EXPECT_EQ(Cli({"--distances", "--all-characters", P("d")}).status, 2);
}

}  // namespace
}  // namespace tallix::test
