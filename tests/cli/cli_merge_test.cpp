// tallix-cli merge on inputs that a run did not write as they are: the same file twice,
// overlapping shards, counts that do not fit, texts meant for the terminal, numbers that do not
// add up, devices and files too large.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/cli_folder_test.h"
#include "tests/cli/cli_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace tallix::test {
namespace {

namespace fs = std::filesystem;

class MergeCliTest : public CliFolderTest {
  protected:
    // The JSON output of a run over `args`, kept as the file `name`.
    std::string JsonOf(const std::string& name, std::vector<std::string> args) {
        ProcessOptions toFile;
        toFile.stdoutPath = P(name);
        args.insert(args.begin(), {"--format", "json"});
        EXPECT_LE(Cli(args, toFile).status, 1) << name;
        return toFile.stdoutPath;
    }
    // The file's text with `piece` (there once) replaced.
    std::string Edit(const std::string& path, const std::string& piece, const std::string& with) {
        std::string text = tallix::testing::ReadAll(path);
        const auto at = text.find(piece);
        EXPECT_NE(at, std::string::npos) << piece;
        EXPECT_EQ(text.find(piece, at + 1), std::string::npos) << piece;
        if (at != std::string::npos) text.replace(at, piece.size(), with);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // A refusal: exit status 2, nothing on standard output, `err` on standard error.
    void ExpectRefused(const std::vector<std::string>& args, const std::string& err) {
        const ProcessResult r = Cli(args);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "tallix-cli: " + err + "\n");
    }
};

// Once twice the counts of one run over the file, with exit status 0.
TEST_F(MergeCliTest, OneFileInTwoInputsIsRefusedNamingIt) {
    Put("d/a.txt", "abc");
    Put("d/b.txt", "xyz");
    const std::string a = JsonOf("a.json", {P("d/a.txt")});
    ExpectRefused({"merge", a, a}, a + ": the same file as " + a + ", given twice as an input");
    ASSERT_EQ(::link(a.c_str(), P("again.json").c_str()), 0);
    ExpectRefused({"merge", a, P("again.json")},
                  P("again.json") + ": the same file as " + a + ", given twice as an input");
    // Shards that overlap: the folder's run counted d/a.txt already.
    const std::string folder = JsonOf("d.json", {P("d")});
    ExpectRefused({"merge", folder, a}, a + ": " + P("d/a.txt") + " is counted in " + folder +
                                            " too (each file may be counted in one input only)");
    // Standard input is no file: each run's is its own.
    ProcessOptions in;
    in.stdinBytes = "ab";
    in.stdoutPath = P("stdin1.json");
    ASSERT_EQ(Cli({"--format", "json", "-"}, in).status, 0);
    in.stdoutPath = P("stdin2.json");
    ASSERT_EQ(Cli({"--format", "json", "-"}, in).status, 0);
    const ProcessResult both =
        Cli({"merge", "--format", "csv", P("stdin1.json"), P("stdin2.json")});
    EXPECT_EQ(both.status, 0) << both.err;
    EXPECT_NE(both.out.find("\r\neng,A,2,50,50,-\r\n"), std::string::npos) << both.out;
}

// Each input's counts fit in 64 bits, their sum does not: once a negative total with status 0
// (and undefined behaviour on the way).
TEST_F(MergeCliTest, CountsWhoseSumDoesNotFitAreRefused) {
    const std::string half = "4611686018427387904";  // 2^62
    std::vector<std::string> inputs;
    for (const char* name : {"x", "y"}) {
        Put(name, "a");
        std::string json = JsonOf(std::string(name) + ".json", {P(name)});
        Edit(json, "\"total_chars\": 1,", "\"total_chars\": " + half + ",");
        Edit(json, "\"eng\": 1,", "\"eng\": " + half + ",");
        Edit(json, "\"bytes\": 1,", "\"bytes\": " + half + ",");
        Edit(json, "\"label\": \"A\", \"count\": 1,", "\"label\": \"A\", \"count\": " + half + ",");
        inputs.push_back(json);
    }
    const ProcessResult one = Cli({"merge", "--format", "csv", inputs[0]});
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_NE(one.out.find("\r\neng,A," + half + ",100,100,x\r\n"), std::string::npos) << one.out;
    ExpectRefused({"merge", inputs[0], inputs[1]},
                  inputs[1] +
                      ": with the inputs before it, the counts add up to more than "
                      "9223372036854775807 characters");
}

// What an input says is shown as names are: an escape sequence in it could set the terminal's
// title or hide a line.
TEST_F(MergeCliTest, ReasonsAndNamesFromAnInputAreQuoted) {
    Put("d/a.txt", "abc");
    ASSERT_EQ(::mkfifo(P("d/pipe").c_str(), 0600), 0);
    const std::string json = JsonOf("d.json", {P("d")});
    Edit(json, "\"reason\": \"not a regular file (a named pipe)\"",
         "\"reason\": \"gone\\u001b]0;owned\\u0007\"");
    const ProcessResult r = Cli({"merge", json});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("tallix-cli: " + P("d/pipe") + ": 'gone'$'\\033'']0;owned'$'\\007'\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
    // A run's own message about a file met again names its first name raw no more.
    const std::string odd = "d/x\x1b]0;t\x07";
    Put(odd, "z");
    ASSERT_EQ(::link(P(odd).c_str(), P("d/y").c_str()), 0);
    const ProcessResult run = Cli({P("d")});
    EXPECT_NE(run.err.find("tallix-cli: " + P("d/y") + ": the same file as '" + P("d/x") +
                           "'$'\\033'']0;t'$'\\007'\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
}

// Inputs that no run writes, each once taken as it came; what is wrong is named (the whole
// list of checks is tested on the reader).
TEST_F(MergeCliTest, InputsThatDoNotAddUpAreRefusedWithWhatIsWrong) {
    Put("a.txt", "abc");
    const std::string a = JsonOf("a.json", {P("a.txt")});
    const std::string text = tallix::testing::ReadAll(a);
    const std::string A = "\"label\": \"A\", \"count\": 1, \"share\": 33.3333, ";
    struct Case {
        std::string piece, with, err;
    };
    const Case cases[] = {
        {"\"total_chars\": 3,", "\"total_chars\": 99,",
         "does not add up: \"total_chars\" is 99 where the counts add up to 3"},
        {"\"code_page\": \"dos\"", "\"code_page\": \"ebcdic\"",
         "does not add up: " + P("a.txt") + " has the unknown code page 'ebcdic'"},
        {A + "\"best_share\": 33.3333, \"best_file\": \"a.txt\", \"highest_share\": 33.3333321}",
         A + "\"best_share\": 100, \"best_file\": \"a.txt\", \"highest_share\": 100}",
         "does not add up: the character A of class eng has a highest share or best file other "
         "than that of its only file"},
        {A + "\"best_share\": 33.3333, \"best_file\": \"a.txt\"",
         A + "\"best_share\": 33.3333, \"best_file\": \"b.txt\"",
         "does not add up: the character A of class eng has the best file 'b.txt', which is not "
         "a counted file"},
        {"\"version\": 3,", "\"version\": 999,",
         "not the JSON output of tallix-cli (of format version 999, where this tallix-cli reads "
         "versions 1 to 3 (written by a later tallix-cli?))"},
    };
    for (const Case& c : cases) {
        std::string edited = text;
        const auto at = edited.find(c.piece);
        ASSERT_NE(at, std::string::npos) << c.piece;
        Put("edited.json", edited.replace(at, c.piece.size(), c.with));
        ExpectRefused({"merge", P("edited.json")}, P("edited.json") + ": " + c.err);
    }
    // The files list gone: three characters counted in no file at all.
    std::string noFiles = text;
    const auto from = noFiles.find("\"files\": [");
    const auto to = noFiles.find("],\n", from);
    ASSERT_NE(to, std::string::npos);
    Put("nofiles.json", noFiles.replace(from, to - from + 1, "\"files\": []"));
    ExpectRefused({"merge", P("nofiles.json")},
                  P("nofiles.json") +
                      ": does not add up: \"files_counted\" is 1 where the files "
                      "listed give 0");
}

// Once read until memory ran out.
TEST_F(MergeCliTest, DevicesFoldersAndHugeFilesAreRefusedUnread) {
    ExpectRefused({"merge", "/dev/zero"},
                  "/dev/zero: not a regular file or a pipe (a character device)");
    const std::string folder = dir_.string();
    ExpectRefused({"merge", folder}, folder + ": not a regular file or a pipe (a folder)");
    const std::string huge = P("huge.json");
    std::ofstream(huge) << "{";
    fs::resize_file(huge, (std::uintmax_t{256} << 20) + 1);  // sparse: no disk taken
    ExpectRefused({"merge", huge},
                  huge + ": too large for the JSON output of a run (over 256 MiB)");
    // A pipe is read: standard input here.
    Put("a.txt", "abc");
    ProcessOptions in;
    in.stdinBytes = tallix::testing::ReadAll(JsonOf("a.json", {P("a.txt")}));
    const ProcessResult piped = Cli({"merge", "--format", "csv", "-"}, in);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_NE(piped.out.find("\r\neng,A,1,33.3333,33.3333,a.txt\r\n"), std::string::npos);
}

}  // namespace
}  // namespace tallix::test
