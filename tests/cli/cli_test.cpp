// tallix-cli end to end: the built program run as a process.
#include <gtest/gtest.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "cli_process.h"
#include "core/char_class.h"
#include "core/run_count.h"
#include "core/utf8.h"
#include "platform/posix_file_system.h"
#include "results/report.h"
#include "results/rows.h"
#include "results/sort_order.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace tallix::test {
namespace {

namespace fs = std::filesystem;

using testing::ReadAll;

// The report's bytes as a terminal shows them: UTF-8, LF line ends.
std::string ReportAsText(const std::string& cp1251) {
    // One byte of code page 1251 is one character, so the text is decoded byte by byte with no
    // state carried over. The cast comes first because char may be signed, and 0xCF would then be
    // a negative number.
    std::string out;
    for (std::size_t i = 0; i < cp1251.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(cp1251[i]);
        // Of a CR LF pair the CR is dropped and the LF goes through, so "\r\n" becomes "\n". A CR
        // followed by something else, or at the very end, stays in the text and shows up as a
        // difference.
        if (b == '\r' && i + 1 < cp1251.size() && cp1251[i + 1] == '\n') continue;
        AppendUtf8(out, Cp1251ToUnicode(b));
    }
    return out;
}

// The report the window would save after the same run (lists in their default order).
std::string ExpectedReport(const fs::path& path, const NumberFormat& format = {}) {
    // The count runs here inside the test process, on the same files the program was given, so the
    // tests compare two separate runs byte for byte. A file added to the folder between the two
    // would make them differ.
    StatsState st;
    st.Load();
    (fs::is_directory(path) ? st.folderOpened : st.fileOpened) = true;
    // Both path fields get the same string; the flag set just above is what differs between a
    // folder run and a file run.
    st.folderPath = st.filePath = path.string();
    PosixFileSystem files;
    RunCount(st, files);
    ResultLists lists = BuildRows(st, format);
    // The sort has to come before BuildReport is handed the lists, so that the expected bytes fix
    // the order of the rows as well as their numbers.
    for (ListId id : {ListId::RusTotals, ListId::EngTotals, ListId::SignTotals})
        SortRows(id, lists[id], 0);
    return BuildReport({lists[ListId::RusTotals], lists[ListId::EngTotals],
                        lists[ListId::SignTotals], st.totalChars});
}

// RFC 4180 records; every record must end with CR LF.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text, bool& wellFormed) {
    // Starts with one record of one empty field, so records.back().back() exists from the first
    // character on. For "a,b\r\n" the loop leaves {{"a","b"},{""}}, and the end of the function
    // drops the trailing empty record.
    std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
    wellFormed = true;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        // Taken anew for each character: the emplace_back calls below may move the fields, and a
        // reference kept from an earlier pass would dangle.
        std::string& field = records.back().back();
        if (quoted) {
            // Inside quotes a doubled quote is one literal quote, and ++i steps over its second
            // half: "a""b" in quotes gives a"b. This test must stand before the one for a closing
            // quote, which would otherwise end the field at the first of the two.
            if (ch == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (ch == '"') {
                quoted = false;
            } else {
                field += ch;
            }
        } else if (ch == '"') {
            // A quote may open a field but not appear in the middle of a bare one, so a"b marks
            // the text as malformed. Parsing goes on all the same, and the caller has to look at
            // wellFormed as well as the records.
            if (!field.empty()) wellFormed = false;
            quoted = true;
        } else if (ch == ',') {
            records.back().emplace_back();
        } else if (ch == '\r') {
            // The character after the CR is skipped whether or not it is the LF, so a lone CR
            // still ends the record but leaves wellFormed false.
            if (i + 1 >= text.size() || text[i + 1] != '\n') wellFormed = false;
            ++i;
            records.emplace_back(1);
        } else if (ch == '\n') {
            wellFormed = false;
        } else {
            field += ch;
        }
    }
    // After a final CR LF the last record is the fresh one with a single empty field. Anything
    // else there means the text stopped in mid-record, and that unfinished record is dropped by
    // the pop below. An empty text gives no records and counts as well formed.
    if (quoted || records.back() != std::vector<std::string>(1)) wellFormed = false;
    records.pop_back();
    return records;
}

// Runs the built program on files of the test's own. GoogleTest makes a new fixture object for
// each test, so no test sees the files of another. The input lies in the subfolder "in"; reports
// and redirected output go beside it, where a count of the input folder does not meet them.
class CliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = temp_.Make("tallix-cli");
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // empty dir_ and writes relative to the current folder.
        ASSERT_FALSE(dir_.empty());
        fs::create_directory(dir_ / "in");
        in_ = dir_ / "in";
    }
    // Names and contents are raw bytes, so a test can write text or a file name in any code page.
    // The temporary stream is destroyed at the end of its statement, which closes the file before
    // the path is returned to be passed to the program.
    std::string Put(const std::string& name, const std::string& bytes) {
        std::ofstream(in_ / name, std::ios::binary) << bytes;
        return (in_ / name).string();
    }
    // tallix-cli under the C locale unless the test says otherwise.
    ProcessResult Cli(std::vector<std::string> args, ProcessOptions options = {}) {
        // The default goes in front and the test's own entries follow it in their order. The
        // options come by value, so the caller's copy does not change and can be used for another
        // run.
        options.env.insert(options.env.begin(), "LC_ALL=C");
        return RunCli(args, options);
    }
    // One text in code page 1251, one in 866 and an empty file: a folder run has to settle the
    // code page file by file. Both texts hold the word "Привет", in different bytes. Adding a
    // space or a line end here changes the number of uncounted characters that the text output
    // test expects.
    void PutSampleFolder() {
        Put("a.txt", "Hello, \"world\"!\n\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0.\n");  // Win
        Put("b.dos", "\x8F\xE0\xA8\xA2\xA5\xE2 \xF0\xF1 abc 123 {|}~\x7F\n");          // Dos
        Put("empty", "");
    }

    testing::TempFolder temp_;

    fs::path dir_, in_;
};

// The time differs from run to run, so the caption is matched by its shape: a point and two
// decimals, as the C locale writes them. Used with regex_match, it also demands that nothing
// follows the caption.
const std::regex kCaption("Time-> [0-9]+\\.[0-9]{2}s\\.   Characters->  [0-9]+\n");

TEST_F(CliTest, TextOutputIsTheReportInUtf8AndReportFileMatchesTheWindow) {
    PutSampleFolder();
    const fs::path report = dir_ / "stats.log";
    const ProcessResult r = Cli({"--report", report.string(), in_.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string saved = ReadAll(report);
    EXPECT_EQ(saved, ExpectedReport(in_));
    EXPECT_EQ(r.out, ReportAsText(saved));
    // The row of DEL, which occurs once in the samples, at the end of b.dos. It is shown as the
    // raw character, not as an escape.
    EXPECT_NE(r.out.find("\n\x7F       -->   1"), std::string::npos);
    // No progress bar off a terminal; the spaces and line ends are in none of the classes.
    const std::string uncounted =
        "tallix-cli: 9 characters in none of the classes, not counted; --all-characters lists "
        "them\n";
    // The 9 are 4 from a.txt (a space and a line end in both of its lines) and 5 from b.dos (four
    // spaces and a line end). The check has to be fatal: the next line cuts err at this length,
    // and substr throws when err is shorter.
    ASSERT_EQ(r.err.substr(0, uncounted.size()), uncounted) << r.err;
    EXPECT_TRUE(std::regex_match(r.err.substr(uncounted.size()), kCaption)) << r.err;
}

// As tee writes them: a device or a pipe has no file to replace, and is written directly.
TEST_F(CliTest, ReportToStandardOutputOrADevice) {
    PutSampleFolder();
    const ProcessResult plain = Cli({in_.string()});
    const ProcessResult toStdout = Cli({"--report", "/dev/stdout", in_.string()});
    EXPECT_EQ(toStdout.status, 0) << toStdout.err;
    // The report goes out first in its own bytes, code page 1251 with CR LF, and the UTF-8 text
    // follows; the plain run supplies that second half.
    EXPECT_EQ(toStdout.out, ExpectedReport(in_) + plain.out);
    const ProcessResult toNull = Cli({"--report", "/dev/null", in_.string()});
    EXPECT_EQ(toNull.status, 0) << toNull.err;
    EXPECT_EQ(toNull.out, plain.out);
    // Standard output sent to a file: the report comes first in it, the output after.
    ProcessOptions toFile;
    toFile.stdoutPath = (dir_ / "out.txt").string();
    // On Linux, opening /dev/stdout when it is a regular file opens that file anew, with a write
    // position of its own. The two outputs could then land on top of each other, which is why the
    // whole file is compared.
    const ProcessResult both = Cli({"--report", "/dev/stdout", in_.string()}, toFile);
    EXPECT_EQ(both.status, 0) << both.err;
    EXPECT_EQ(ReadAll(dir_ / "out.txt"), ExpectedReport(in_) + plain.out);
}

TEST_F(CliTest, SingleFileAndCodePageChoices) {
    // "Привет" in code page 866; read as Win only а (0xE0), в (0xE2) and Ё (0xA8) are letters.
    const std::string file = Put("dos.txt", "\x8F\xE0\xA8\xA2\xA5\xE2");
    // The page passed to --code-page and a whole row that must then appear in the output. Shares
    // are of the characters counted, not of the bytes: of the same six bytes "dos" counts 6
    // letters (1/6 is 16.6667 %), "win" 3 (33.3333 %) and "koi8r" 2 (50 %).
    struct Case {
        const char* page;
        const char* firstRow;
    };
    const Case cases[] = {
        {"auto", "В       -->   1             16.6667 %"},
        {"dos", "В       -->   1             16.6667 %"},
        {"win", "А       -->   1             33.3333 %"},
        // As KOI8-R only Ю (0xE0) and Б (0xE2) are letters.
        {"koi8r", "Б       -->   1             50 %"},
    };
    for (const Case& c : cases) {
        const ProcessResult r = Cli({"--code-page", c.page, file});
        ASSERT_EQ(r.status, 0) << c.page << r.err;
        EXPECT_NE(r.out.find(std::string("\n") + c.firstRow + "\n"), std::string::npos)
            << c.page << "\n"
            << r.out;
    }
    // The other spelling of options, with the value after an equals sign. With a single file the
    // best share equals the total share, and the file stands there by its name without the folder.
    const ProcessResult eq = Cli({"--code-page=win", "--format=csv", file});
    EXPECT_NE(eq.out.find("rus,А,1,33.3333,33.3333,dos.txt\r\n"), std::string::npos) << eq.out;
}

TEST_F(CliTest, AKoi8rTextGivesTheOutputsOfTheSameTextInCp1251) {
    const std::string samples = TALLIX_SAMPLES_DIR;
    const ProcessResult win =
        Cli({"--report", (dir_ / "win.log").string(), samples + "/russian-win.txt"});
    const ProcessResult koi8 =
        Cli({"--report", (dir_ / "koi8.log").string(), samples + "/russian-koi8r.txt"});
    ASSERT_EQ(win.status, 0) << win.err;
    ASSERT_EQ(koi8.status, 0) << koi8.err;
    // The outputs are compared whole, so the text output may name neither the file nor its code
    // page, and both samples must hold the same text letter for letter.
    EXPECT_EQ(koi8.out, win.out);
    const std::string report = ReadAll(dir_ / "win.log");
    // 0xA8 is Ё in code page 1251. It lies outside the run of the other Russian letters, and
    // without this check the test would still pass if both runs lost it.
    EXPECT_NE(report.find("\xA8       -->   "), std::string::npos) << "Ё is counted";
    EXPECT_EQ(ReadAll(dir_ / "koi8.log"), report);
    const ProcessResult json = Cli({"--format", "json", samples + "/russian-koi8r.txt"});
    EXPECT_NE(json.out.find("\"code_page\": \"koi8r\""), std::string::npos) << json.out;
}

TEST_F(CliTest, SharesAreTheDoubleRoundedToFourPlaces) {
    // 3 and 79997 of 80000 are decimal ties, 0.00375 and 99.99625; their doubles lie below and
    // above, and the report says so.
    const std::string file = Put("ties.txt", "aaa" + std::string(79997, '1'));
    const fs::path report = dir_ / "ties.log";
    const ProcessResult r = Cli({"--report", report.string(), file});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string saved = ReadAll(report);
    EXPECT_NE(saved.find("\r\nA       -->   3             0.0037 %\r\n"), std::string::npos)
        << saved;
    EXPECT_NE(saved.find("\r\n1       -->   79997         99.9963 %\r\n"), std::string::npos);
    EXPECT_EQ(r.out, ReportAsText(saved));
}

TEST_F(CliTest, CsvIsRfc4180WithPointSeparator) {
    PutSampleFolder();
    const ProcessResult r = Cli({"--format", "csv", in_.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    bool wellFormed = false;
    const auto records = ParseCsv(r.out, wellFormed);
    EXPECT_TRUE(wellFormed);
    // The header and one row for each slot of the three classes, so characters that do not occur
    // in the samples have their rows too.
    ASSERT_EQ(records.size(), 1u + kRusSlots + kEngSlots + kSignSlots);
    EXPECT_EQ(records[0], (std::vector<std::string>{"class", "label", "count", "share",
                                                    "best_share", "best_file"}));
    // The quote and the comma are the two labels that cannot stand bare in CSV. Seeing both come
    // back from the parser as single characters shows that they were quoted and doubled as needed.
    int quoteRows = 0;
    for (std::size_t i = 1; i < records.size(); ++i) {
        ASSERT_EQ(records[i].size(), 6u) << i;
        quoteRows += records[i][1] == "\"" || records[i][1] == ",";
        EXPECT_EQ(records[i][3].find(','), std::string::npos);
    }
    EXPECT_EQ(quoteRows, 2);
    EXPECT_EQ(records[1][0], "rus");
    EXPECT_EQ(records[1][1], "А");
    EXPECT_EQ(records.back()[1], "\x7F");
}

TEST_F(CliTest, JsonIsValidAndKeepsRawFileNames) {
    // Python serves as a JSON parser independent of the program. A nonzero status covers a missing
    // interpreter, and the test is then skipped rather than failed.
    if (RunProgram({"python3", "-c", "import json"}).status != 0) GTEST_SKIP() << "no python3";
    // These bytes are not valid UTF-8. In the JSON each one appears as a lone surrogate, 0xEF as
    // U+DCEF, which Python's surrogateescape turns back into the byte.
    Put("\xEF\xF0\xE8\xEC\xE5\xF0.txt", "qqq");  // a name in code page 1251
    Put("quote\"back\\slash", "zz!");
    // With no writer, opening a pipe for reading would block, so the program has to recognize it
    // by its type and skip it. One file skipped among counted ones gives exit status 1.
    ASSERT_EQ(::mkfifo((in_ / "pipe").c_str(), 0644), 0);
    const fs::path json = dir_ / "out.json";
    ProcessOptions toFile;
    toFile.stdoutPath = json.string();
    const ProcessResult r = Cli({"--format", "json", in_.string()}, toFile);
    ASSERT_EQ(r.status, 1) << r.err;
    // The raw string hands the backslashes to Python untouched; the script must not contain a
    // closing parenthesis followed by a double quote, which would end it. The numbers come from
    // "qqq" and "zz!": 6 characters, 5 of them letters; Q is 3 of 6, so 50 %, and 100 % in its
    // best file.
    const char* check = R"(
import json, sys
d = json.load(open(sys.argv[1], encoding='utf-8'))
names = [f['name'].encode('utf-8', 'surrogateescape') for f in d['files']]
assert names == [b'pipe', b'quote"back\\slash', bytes.fromhex('eff0e8ece5f0') + b'.txt'], names
assert [f['status'] for f in d['files']] == ['skipped', 'counted', 'counted']
assert 'named pipe' in d['files'][0]['reason']
assert d['files'][1]['code_page'] == 'dos' and d['files'][1]['bytes'] == 3
assert d['run'] == 'folder' and d['total_chars'] == 6
assert d['totals'] == {'rus': 0, 'eng': 5, 'sign': 1}
assert d['files_counted'] == 2 and d['files_not_counted'] == 1
chars = d['characters']
assert len(chars) == 102 and chars[0]['label'] == 'А' and chars[-1]['label'] == '\x7f'
q = [c for c in chars if c['label'] == 'Q'][0]
assert q['count'] == 3 and q['share'] == 50 and q['best_share'] == 100, q
assert q['best_file'].encode('utf-8', 'surrogateescape') == bytes.fromhex('eff0e8ece5f0') + b'.txt'
)";
    const ProcessResult py = RunProgram({"python3", "-c", check, json.string()});
    EXPECT_EQ(py.status, 0) << py.err;
}

TEST_F(CliTest, ExitCodesAndMessages) {
    Put("a.txt", "abc");
    fs::create_directory(dir_ / "pipes");
    ASSERT_EQ(::mkfifo((dir_ / "pipes" / "p").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((in_ / "p").c_str(), 0644), 0);
    fs::create_directory(dir_ / "empty");
    const std::string in = in_.string();
    const std::string noFolder = (dir_ / "no" / "r.log").string();
    // One command line and what it must give. Status 0 means all was counted, an empty folder
    // included; 1 that some files were counted and some not; 2 that nothing could be counted, the
    // command line was wrong, or the report was not written. A failed report still leaves the
    // statistics on standard output.
    struct Case {
        std::vector<std::string> args;
        int status;
        bool statistics;       // whether standard output holds the statistics
        std::string errStart;  // how standard error begins
    };
    const std::vector<Case> cases = {
        {{in}, 1, true, "tallix-cli: " + in + "/p: not a regular file (a named pipe)\n"},
        {{(dir_ / "pipes").string()}, 2, true, "tallix-cli: " + (dir_ / "pipes").string() + "/p: "},
        {{(dir_ / "empty").string()}, 0, true, "Time-> "},
        {{in + "/a.txt"}, 0, true, "Time-> "},
        {{(dir_ / "missing").string()},
         2,
         false,
         "tallix-cli: " + (dir_ / "missing").string() + ": No such file or directory\n"},
        {{in + "/p"}, 2, false, "tallix-cli: " + in + "/p: not a regular file (a named pipe)\n"},
        {{}, 2, false, "tallix-cli: no PATH given\nTry 'tallix-cli --help'"},
        {{"--format", "xml", in}, 2, false, "tallix-cli: invalid format 'xml'"},
        {{"--code-page", "koi8", in}, 2, false, "tallix-cli: invalid code page 'koi8'"},
        {{"--jobs", "0", in}, 2, false, "tallix-cli: invalid number of jobs '0'"},
        {{"--jobs", "2x", in}, 2, false, "tallix-cli: invalid number of jobs '2x'"},
        {{"--report"}, 2, false, "tallix-cli: option '--report' needs a value\n"},
        {{"-x", in}, 2, false, "tallix-cli: unknown option '-x'\n"},
        {{"--report", noFolder, in + "/a.txt"},
         2,
         true,
         "tallix-cli: cannot write the report " + noFolder + ": " + (dir_ / "no").string() +
             ": No such file or directory\n"},
        {{"--report", in, in + "/a.txt"},
         2,
         true,
         "tallix-cli: cannot write the report " + in + ": Is a directory\n"},
    };
    for (const Case& c : cases) {
        const ProcessResult r = Cli(c.args);
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        EXPECT_EQ(r.status, c.status) << shown << "\n" << r.err;
        // Just the beginning is compared, as a caption with a changing time or a usage hint may
        // follow.
        EXPECT_EQ(r.err.substr(0, c.errStart.size()), c.errStart) << shown;
        EXPECT_EQ(r.out.find("Всего ") != std::string::npos, c.statistics) << shown;
    }
    // A report that cannot be written must not leave its missing folder behind, newly made.
    EXPECT_FALSE(fs::exists(dir_ / "no"));
}

// The messages speak the window's language: Russian unless the user's language is English, the
// C locale included; a message without a Russian form stays English, and so does the help.
TEST_F(CliTest, MessagesFollowTheUserLanguage) {
    fs::create_directories(dir_ / "lang" / "sub");
    { std::ofstream(dir_ / "lang" / "a.txt") << "abc"; }
    const std::string folder = (dir_ / "lang").string();
    // All four variables are set, so nothing from the environment of the test run can choose the
    // language. An empty one counts as unset, which in the second list lets LANG decide.
    const std::vector<std::string> russian = {"LANGUAGE=", "LC_ALL=C", "LC_MESSAGES=", "LANG="};
    const std::vector<std::string> english = {
        "LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "LANG=en_US.UTF-8"};
    ProcessOptions ru, en;
    ru.env = russian;
    en.env = english;
    // RunCli is called directly, because Cli would add LC_ALL=C in front of the entries under
    // test.
    const ProcessResult r = RunCli({folder}, ru);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::regex_match(
        r.err, std::regex("tallix-cli: подпапок пропущено: 1 \\(их файлы считает -r\\)\n"
                          "Время-> [0-9]+\\.[0-9]{2}c\\.   Букв->  3\n")))
        << r.err;
    const ProcessResult e = RunCli({folder}, en);
    EXPECT_TRUE(std::regex_match(
        e.err, std::regex("tallix-cli: 1 subfolder left out \\(-r counts their files\\)\n"
                          "Time-> [0-9]+\\.[0-9]{2}s\\.   Characters->  3\n")))
        << e.err;
    const ProcessResult usage = RunCli({"-x"}, ru);
    EXPECT_EQ(usage.err, "tallix-cli: unknown option '-x'\nПодробнее: 'tallix-cli --help'.\n");
    EXPECT_EQ(RunCli({"--help"}, ru).out, RunCli({"--help"}, en).out);
}

// A name or a value with terminal escapes or a line end shows as escapes: it can neither steer
// the terminal nor forge a line of its own.
TEST_F(CliTest, NamesAndValuesInMessagesAreQuoted) {
    // Holds the sequence that clears a terminal, then a line end and text shaped like one of the
    // program's own messages.
    const std::string evil = "p\x1b[2J\ntallix-cli: everything fine";
    Put("a.txt", "abc");
    ASSERT_EQ(::mkfifo((in_ / evil).c_str(), 0644), 0);
    const ProcessResult r = Cli({in_.string()});
    EXPECT_EQ(r.status, 1);
    // Cut at the first real line end: if the one in the name came through raw, the line would be
    // cut short there and differ. The expected form is shell quoting, plain pieces in '...' and
    // control characters in $'...', which a shell such as bash joins back into the same name.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1),
              "tallix-cli: '" + in_.string() +
                  "/p'$'\\033''[2J'$'\\n''tallix-cli: everything fine': not a regular file (a "
                  "named pipe)\n");
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
    const ProcessResult option = Cli({"--format", "\x1b[31mred", in_.string()});
    EXPECT_EQ(option.err.substr(0, option.err.find('\n')),
              "tallix-cli: invalid format $'\\033''[31mred' (choose text, csv or json)");
    const ProcessResult report =
        Cli({"--report", (dir_ / "no\rpe" / "r.log").string(), (in_ / "a.txt").string()});
    EXPECT_EQ(report.err.substr(0, report.err.find('\n')),
              "tallix-cli: cannot write the report '" + dir_.string() + "/no'$'\\r''pe/r.log': '" +
                  dir_.string() + "/no'$'\\r''pe': No such file or directory");
}

TEST_F(CliTest, HelpVersionAndDashedPath) {
    const ProcessResult help = Cli({"--help"});
    EXPECT_EQ(help.status, 0);
    // rfind from position 0 can match only at the very start, so this is a "starts with" test.
    EXPECT_EQ(help.out.rfind("Usage: tallix-cli [options] PATH...\n", 0), 0u);
    EXPECT_NE(help.out.find("\\udcXX"), std::string::npos);
    EXPECT_EQ(help.err, "");
    const ProcessResult version = Cli({"-V"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "tallix-cli (Tallix) 1.2.0\n");
    // Named like an option and passed relative to the working folder; an absolute path begins with
    // a slash and would not test what "--" does.
    Put("-n", "x");
    ProcessOptions inFolder;
    inFolder.cwd = in_.string();
    const ProcessResult dashed = Cli({"--", "-n"}, inFolder);
    EXPECT_EQ(dashed.status, 0) << dashed.err;
    EXPECT_NE(dashed.out.find("X       -->   1             100 %"), std::string::npos);
}

TEST_F(CliTest, UnwritableStandardOutputIsAnError) {
    const std::string file = Put("a.txt", "abc");
    ProcessOptions full;
    // On Linux each write to /dev/full fails with "no space left". Output as short as the version
    // line may sit in a buffer until the final flush, so the program has to check that flush too.
    full.stdoutPath = "/dev/full";
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{file}, {"--help"}, {"--version"}}) {
        const ProcessResult r = Cli(args, full);
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_EQ(r.err.rfind("tallix-cli: standard output: No space left on device\n", 0), 0u)
            << r.err;
    }
}

// A Russian locale, generated into a private folder when the system has none.
class RussianLocale : public CliTest {
  protected:
    // Runs once for the suite, and what it finds is kept in static members. A locale the system
    // already has is opened just to see that it exists, and locpath_ then stays empty.
    static void SetUpTestSuite() {
        if (locale_t l = ::newlocale(LC_ALL_MASK, "ru_RU.UTF-8", nullptr)) {
            ::freelocale(l);
            available_ = true;
            return;
        }
        locpath_ = testing::MakeTempFolder("tallix-locale");
        if (locpath_.empty()) return;
        const ProcessResult r = RunProgram(
            {"localedef", "-i", "ru_RU", "-f", "UTF-8", (locpath_ / "ru_RU.UTF-8").string()});
        // A nonzero status from localedef does not rule the locale out: if the LC_NUMERIC part was
        // written, the decimal comma is there and the tests can run.
        available_ = fs::exists(locpath_ / "ru_RU.UTF-8" / "LC_NUMERIC") || r.status == 0;
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        if (!locpath_.empty()) fs::remove_all(locpath_, ec);
    }
    ProcessOptions Russian() const {
        ProcessOptions o;
        o.env = {"LANGUAGE=", "LC_ALL=ru_RU.UTF-8"};  // the locale names the language
        // LOCPATH makes the C library look for locales in the private folder; it is left out when
        // the system has its own.
        if (!locpath_.empty()) o.env.push_back("LOCPATH=" + locpath_.string());
        return o;
    }
    ProcessResult CliRu(const std::vector<std::string>& args) { return RunCli(args, Russian()); }

    static inline bool available_ = false;
    static inline fs::path locpath_;
};

TEST_F(RussianLocale, TextAndReportUseCommaMachineFormatsUsePoint) {
    if (!available_) GTEST_SKIP() << "no ru_RU.UTF-8 locale";
    const std::string file = Put("a.txt", "abb");
    const fs::path report = dir_ / "r.log";
    const ProcessResult text = CliRu({"--report", report.string(), file});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("A       -->   1             33,3333 %"), std::string::npos)
        << text.out;
    // The expected report is built in this process, which does not take on the Russian locale, so
    // the comma is handed over explicitly.
    EXPECT_EQ(ReadAll(report), ExpectedReport(file, NumberFormat{","}));
    EXPECT_TRUE(std::regex_match(text.err, std::regex("Время-> [0-9]+,[0-9]{2}c\\.   Букв->  3\n")))
        << text.err;
    // In CSV a decimal comma would split the number into two fields, and in JSON it would not be a
    // number at all.
    const ProcessResult csv = CliRu({"--format", "csv", file});
    EXPECT_NE(csv.out.find("eng,A,1,33.3333,33.3333,a.txt\r\n"), std::string::npos) << csv.out;
    const ProcessResult json = CliRu({"--format", "json", file});
    EXPECT_NE(json.out.find("\"share\": 66.6667"), std::string::npos);
}

}  // namespace
}  // namespace tallix::test
