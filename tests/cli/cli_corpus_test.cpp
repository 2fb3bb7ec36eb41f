// tallix-cli over real corpora, end to end: standard input, several paths, subfolders, globs,
// compressed files, merged results, option values and the same file met twice.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "cli_folder_test.h"
#include "cli_process.h"
#include "tests/support/compress.h"
#include "tests/support/deep_chain.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace tallix::test {
namespace {

namespace fs = std::filesystem;

using tallix::testing::Compress;
using tallix::testing::ReadAll;

// Words of random cp866 letters, spaces and line ends: a text that compresses to bytes of high
// entropy, and is detected as Dos.
std::string DosText(std::size_t size, unsigned seed) {
    // The C++ standard fixes the sequence of mt19937 for a seed, and the code uses plain
    // remainders instead of a library distribution, so the same size and seed give the same text
    // on every platform.
    std::mt19937 rng(seed);
    std::string text;
    while (text.size() < size) {
        // The remainder is 0 to 8, so a word has 2 to 10 letters.
        const auto len = static_cast<unsigned>(2 + rng() % 9);
        for (unsigned i = 0; i < len; ++i) {
            // The 32 small letters without ё lie in two ranges of cp866: k = 15 gives AF, п, and k
            // = 16 gives E0, р. The bytes between them are not letters, hence the split.
            const auto k = static_cast<unsigned>(rng() % 32);
            text.push_back(static_cast<char>(k < 16 ? 0xA0 + k : 0xE0 + (k - 16)));  // а..п, р..я
        }
        text += rng() % 10 == 0 ? "\r\n" : " ";
    }
    // The loop can overshoot by part of a word and its separator. Cutting gives exactly the size
    // asked for, which tests compare with "bytes"; with one byte to a character no character is
    // split, though a word or a line end can be.
    text.resize(size);
    return text;
}

class CorpusCliTest : public CliFolderTest {
  protected:
    ProcessResult WithStdin(std::vector<std::string> args, const std::string& bytes) {
        ProcessOptions options;
        options.stdinBytes = bytes;
        return Cli(std::move(args), options);
    }
    // Runs a Python check on a JSON text (given as `d`); skipped without python3.
    void CheckJson(const std::string& json, const std::string& check) {
        // GTEST_SKIP returns from this helper and not from the test that called it, so the rest of
        // that test still runs, though it is then reported as skipped.
        if (RunProgram({"python3", "-c", "import json"}).status != 0) GTEST_SKIP() << "no python3";
        ProcessOptions in;
        in.stdinBytes = json;
        // The check is appended to the two lines that load d, so its lines must start without
        // indentation. A failed assert ends Python with a status other than 0.
        const ProcessResult py = RunProgram(
            {"python3", "-c", "import json, sys\nd = json.load(sys.stdin)\n" + check}, in);
        EXPECT_EQ(py.status, 0) << py.err << "\n" << json.substr(0, 2000);
    }
};

TEST_F(CorpusCliTest, StandardInputIsCountedAsAFileNamedDash) {
    const std::string text = DosText(25'000, 1);
    const std::string file = Put("dos.txt", text);
    // The count of the file by its path is the measure for the runs below, whose bytes arrive by
    // standard input.
    const ProcessResult byFile = Cli({file});
    ASSERT_EQ(byFile.status, 0) << byFile.err;

    const ProcessResult dash = WithStdin({"-"}, text);
    EXPECT_EQ(dash.status, 0) << dash.err;
    EXPECT_EQ(dash.out, byFile.out);
    const ProcessResult devStdin = WithStdin({"/dev/stdin"}, text);
    EXPECT_EQ(devStdin.status, 0) << devStdin.err;
    EXPECT_EQ(devStdin.out, byFile.out) << "a pipe given by its name is standard input";
    // Here standard input is the file itself, not bytes handed over by the test, and the result
    // must not depend on that.
    ProcessOptions redirected;
    redirected.stdinPath = file;
    const ProcessResult fromFile = Cli({"-"}, redirected);
    EXPECT_EQ(fromFile.out, byFile.out);

    const ProcessResult json = WithStdin({"--format", "json", "-"}, text);
    ASSERT_EQ(json.status, 0) << json.err;
    CheckJson(json.out, R"(
assert d['path'] == '-' and d['paths'] == ['-'] and d['run'] == 'file'
f = d['files']
assert len(f) == 1 and f[0]['name'] == '-' and f[0]['path'] == '-', f
assert f[0]['status'] == 'counted' and f[0]['code_page'] == 'dos' and f[0]['bytes'] == 25000, f
assert all(c['best_file'] in ('-', '') for c in d['characters'])
assert [c for c in d['characters'] if c['label'] == 'А'][0]['best_file'] == '-'
)");

    // Standard input can be read once: a second "-" is the same file.
    const ProcessResult twice = WithStdin({"--format", "json", "-", "-"}, text);
    // Skipping the second "-" is no failure: the input was counted, so the status stays 0.
    EXPECT_EQ(twice.status, 0) << twice.err;
    EXPECT_NE(twice.err.find("tallix-cli: -: the same file as -\n"), std::string::npos)
        << twice.err;
    // The total must equal the sum of the counts, so the skipped entry may add to neither.
    CheckJson(twice.out, R"(
assert [f['status'] for f in d['files']] == ['counted', 'skipped'], d['files']
assert d['files'][1]['reason'] == 'the same file as -'
assert d['total_chars'] == sum(c['count'] for c in d['characters'])
)");
    // An empty input is a valid text with 0 characters, not an error.
    const ProcessResult empty = WithStdin({"-"}, "");
    EXPECT_EQ(empty.status, 0) << empty.err;
    EXPECT_NE(empty.err.find("Characters->  0\n"), std::string::npos) << empty.err;
}

TEST_F(CorpusCliTest, SeveralPathsAreOneRunInTheOrderGiven) {
    Put("one/a.txt", "abcd");
    Put("one/b.txt", "xyz!");
    const std::string z = Put("z.txt", "abcd");  // the same shares as one/a.txt: a tie
    const std::string one = P("one");

    // z.txt and a.txt hold the same four letters, so A has a share of 25 in both. With z.txt given
    // first it keeps the record; the CSV run below turns the order round and a.txt gets it.
    const ProcessResult first = Cli({"--format", "json", z, one});
    ASSERT_EQ(first.status, 0) << first.err;
    CheckJson(first.out, "p = ['" + z + "', '" + one + "']" + R"(
assert d['run'] == 'folder' and d['paths'] == p and d['path'] == p[0], d['paths']
assert [f['name'] for f in d['files']] == ['z.txt', 'a.txt', 'b.txt'], d['files']
assert d['total_chars'] == 12
a = [c for c in d['characters'] if c['label'] == 'A'][0]
assert a['best_file'] == 'z.txt' and a['count'] == 2, a
)");
    // A occurs 2 times among 12 characters, 16.6667 percent; the 25 after it is its share in the
    // best file, 1 of 4.
    const ProcessResult second = Cli({"--format", "csv", one, z});
    EXPECT_NE(second.out.find("eng,A,2,16.6667,25,a.txt\r\n"), std::string::npos)
        << "a tie goes to the file met first\n"
        << second.out;

    // One set of totals: the report of a folder holding the same files.
    Put("all/1", "abcd");
    Put("all/2", "xyz!");
    Put("all/3", "abcd");
    EXPECT_EQ(Cli({z, one}).out, Cli({P("all")}).out);

    // A missing path between two good ones does not stop the run: the others are counted as if it
    // had not been given, and status 1 tells that something was left out. Status 2 is for a run in
    // which nothing could be counted.
    const ProcessResult missing = Cli({z, P("missing"), one});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("tallix-cli: " + P("missing") + ": No such file or directory\n"),
              std::string::npos)
        << missing.err;
    EXPECT_EQ(missing.out, Cli({z, one}).out);
    EXPECT_EQ(Cli({P("missing"), P("gone")}).status, 2) << "nothing counted";
}

TEST_F(CorpusCliTest, SubfoldersWithRecursiveAndWithout) {
    Put("t/a.txt", "aaa");
    Put("t/sub/b.txt", "bbbb");
    Put("t/sub/deep/c.txt", "ccccc");
    Put("t/sub2/d.txt", "dd");
    // The link leads to a folder that is also reached directly. Following it would bring b.txt and
    // c.txt into a recursive run a second time.
    fs::create_directory_symlink(dir_ / "t/sub", dir_ / "t/link");
    const std::string t = P("t");

    // The 2 are sub and sub2; sub/deep lies below a folder that is not entered, and the link is
    // told apart in a line of its own. The 3 characters are those of a.txt.
    const ProcessResult flat = Cli({t});
    EXPECT_EQ(flat.status, 0) << flat.err;
    EXPECT_NE(flat.err.find("tallix-cli: 2 subfolders left out (-r counts their files)\n"),
              std::string::npos)
        << flat.err;
    EXPECT_NE(flat.err.find("tallix-cli: 1 link to a folder not followed\n"), std::string::npos)
        << flat.err;
    EXPECT_NE(flat.err.find("Characters->  3\n"), std::string::npos) << flat.err;

    const ProcessResult deep = Cli({"-r", "--format", "json", t});
    EXPECT_EQ(deep.status, 0) << deep.err;
    EXPECT_EQ(deep.err.find("subfolder"), std::string::npos) << deep.err;
    EXPECT_NE(deep.err.find("tallix-cli: 1 link to a folder not followed\n"), std::string::npos);
    // The names are paths below the folder given, which keeps files of the same name in different
    // subfolders apart. The total is 3 + 4 + 5 + 2 = 14.
    CheckJson(deep.out, R"(
assert [f['name'] for f in d['files']] == ['a.txt', 'sub/b.txt', 'sub/deep/c.txt', 'sub2/d.txt']
assert d['total_chars'] == 14
best = {c['label']: c['best_file'] for c in d['characters']}
assert best['C'] == 'sub/deep/c.txt' and best['B'] == 'sub/b.txt', best
)");
    const ProcessResult longForm = Cli({"--recursive", t});
    EXPECT_EQ(longForm.out, Cli({"-r", t}).out);
    EXPECT_NE(longForm.out, flat.out);

    // A folder of subfolders only counted nothing, and says why.
    Put("only/inner/x.txt", "x");
    // The status is 0 although no file was counted, so the line about the subfolder is what
    // explains the empty result.
    const ProcessResult only = Cli({P("only")});
    EXPECT_EQ(only.status, 0);
    EXPECT_NE(only.err.find("tallix-cli: 1 subfolder left out (-r counts their files)\n"),
              std::string::npos)
        << only.err;
}

// A tree deeper than any path the system takes: its deepest file is counted and named by its
// path below the folder given.
TEST_F(CorpusCliTest, RecursiveRunCountsTheFilesOfATreeDeeperThanPathMax) {
    // The check below wants the relative name alone to be longer than 4096 bytes, the usual limit
    // of a path on Linux, so the file cannot be opened by its full path in one call.
    constexpr int kDepth = 1000;
    fs::create_directory(dir_ / "deep");
    const tallix::testing::DeepChain chain(P("deep"), kDepth,
                                           {{0, "top.txt", "abc"}, {kDepth, "z.txt", "deepest"}});
    const ProcessResult run = Cli({"-r", "--format", "json", P("deep")});
    // The error text is cut because a message may contain the name of the deep file, which runs to
    // thousands of bytes.
    EXPECT_EQ(run.status, 0) << run.err.substr(0, 300);
    // The name has one slash for each of the 1000 levels. The total is 3 characters of "abc" and 7
    // of "deepest", so both ends of the tree were read.
    CheckJson(run.out, R"(
names = [f['name'] for f in d['files']]
assert names[1] == 'top.txt' and names[0].endswith('/z.txt'), names[1]
assert names[0].count('/') == 1000 and len(names[0]) > 4096
assert d['total_chars'] == 10 and d['files_counted'] == 2
)");
}

TEST_F(CorpusCliTest, GlobsChooseTheFilesOfTheFoldersGiven) {
    Put("t/a.txt", "a");
    Put("t/b.md", "b");
    Put("t/sub/c.txt", "c");
    Put("t/sub/skip.txt", "s");
    Put("t/old/e.txt", "e");
    const std::string t = P("t");
    // The three patterns use the three ways to write the option. The first leaves out b.md, the
    // second sub/skip.txt, and the third the folder old with its e.txt.
    const ProcessResult r =
        Cli({"-r", "-g", "*.txt", "--glob", "!skip*", "--glob=!old/", "--format", "json", t});
    EXPECT_EQ(r.status, 0) << r.err;
    CheckJson(r.out,
              "assert [f['name'] for f in d['files']] == ['a.txt', 'sub/c.txt'], d['files']");
    const ProcessResult md = Cli({"-g", "*.md", "--format", "csv", t});
    EXPECT_NE(md.out.find("eng,B,1,100,100,b.md\r\n"), std::string::npos) << md.out;
    // A file given by name is counted whatever the patterns say.
    const ProcessResult named = Cli({"-g", "*.md", P("t/a.txt")});
    EXPECT_EQ(named.status, 0);
    EXPECT_NE(named.out.find("A       -->   1             100 %"), std::string::npos);

    // The lone bracket opens a character class that does not end. It is refused with status 2 as a
    // wrong argument, though the folder itself is fine.
    const ProcessResult bad = Cli({"-g", "[", t});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err.substr(0, bad.err.find('\n')),
              "tallix-cli: invalid glob '[': unclosed character class; missing ']'");
}

TEST_F(CorpusCliTest, CompressedFilesAreTheirContentWithDecompressAndBinaryWithout) {
    const std::string text = DosText(40'000, 2);
    Put("c/plain.txt", text);
    const struct {
        const char* name;
        int filter;
    } packed[] = {{"a.gz", ARCHIVE_FILTER_GZIP},
                  {"b.bz2", ARCHIVE_FILTER_BZIP2},
                  {"c.xz", ARCHIVE_FILTER_XZ},
                  {"d", ARCHIVE_FILTER_ZSTD}};  // known by its bytes, not its name
    // Counts the packed files with a NUL byte in their first 10000 bytes, the rule the warning
    // below describes, so the expected number follows from the bytes really produced.
    int binary = 0;
    for (const auto& p : packed) {
        const std::string bytes = Compress(text, p.filter);
        ASSERT_FALSE(bytes.empty()) << p.name;
        Put(std::string("c/") + p.name, bytes);
        // The comparison gives 0 or 1, which is added to the count; a file shorter than 10000
        // bytes is searched to its end and no further.
        binary +=
            std::memchr(bytes.data(), 0, std::min<std::size_t>(bytes.size(), 10'000)) != nullptr;
    }
    // Guards the test itself: with too few such files the plural warning and the number in it
    // would show little.
    ASSERT_GE(binary, 3) << "compressed data almost always holds a NUL byte early";
    const std::string c = P("c");

    const ProcessResult z = Cli({"-z", "--format", "json", c});
    EXPECT_EQ(z.status, 0) << z.err;
    EXPECT_EQ(z.err.find("binary"), std::string::npos) << z.err;
    // The five files are one text in five packings, so their Russian letters must add up to a
    // multiple of 5. The bytes are those of the content, 40000, not of the packed file.
    CheckJson(z.out, R"(
assert [f['name'] for f in d['files']] == ['a.gz', 'b.bz2', 'c.xz', 'd', 'plain.txt']
for f in d['files']:
    assert f['status'] == 'counted' and f['bytes'] == 40000 and f['code_page'] == 'dos', f
    assert f['binary'] is False, f
assert d['totals']['rus'] % 5 == 0
)");
    const ProcessResult plain = Cli({P("c/plain.txt")});
    const ProcessResult alone = Cli({"--decompress", P("c/a.gz")});
    EXPECT_EQ(alone.out, plain.out);
    // Standard input has no file name to go by, so the compression has to be known from the bytes.
    const ProcessResult piped = WithStdin({"-z", "-"}, ReadAll(P("c/c.xz")));
    EXPECT_EQ(piped.out, plain.out);

    const ProcessResult raw = Cli({"--format", "json", c});
    EXPECT_EQ(raw.status, 0) << raw.err;
    EXPECT_NE(raw.err.find("tallix-cli: warning: " + std::to_string(binary) +
                           " files look binary (a NUL byte among their first 10000 bytes); -z "
                           "reads compressed files as their content\n"),
              std::string::npos)
        << raw.err;
    // Without -z the sizes are those of the packed files, below 40000. The number of files marked
    // binary in JSON must equal the number in the warning.
    CheckJson(raw.out, R"(
files = d['files']
assert files[4]['binary'] is False and files[4]['bytes'] == 40000
assert sum(f['binary'] for f in files) == )" +
                           std::to_string(binary) + R"(
assert all(f['bytes'] < 40000 for f in files[:4])
)");

    // Damaged data is an error of that file, which names the compression.
    const std::string gz = ReadAll(P("c/a.gz"));
    // Half of the gzip data has a valid start but no end, so the fault shows while the data is
    // being read, not at the first bytes.
    const std::string cut = Put("bad/cut.gz", gz.substr(0, gz.size() / 2));
    Put("bad/good.txt", "abc");
    const ProcessResult single = Cli({"-z", cut});
    EXPECT_EQ(single.status, 2);
    EXPECT_EQ(single.err.rfind("tallix-cli: " + cut + ": cannot decompress the gzip data: ", 0), 0u)
        << single.err;
    // The same damaged file gives status 1 here and 2 when named alone, because good.txt beside it
    // was still counted.
    const ProcessResult folder = Cli({"-z", P("bad")});
    EXPECT_EQ(folder.status, 1);
    EXPECT_NE(folder.err.find(cut + ": cannot decompress the gzip data: "), std::string::npos);
    EXPECT_NE(folder.out.find("A       -->   1"), std::string::npos);

    // Trailing garbage: the content counts, the file is named, and the status says not all
    // went as planned; the same for zstd, whose decoder would refuse the whole file.
    for (const auto& [name, filter] :
         {std::pair{"t.gz", ARCHIVE_FILTER_GZIP}, std::pair{"t.zst", ARCHIVE_FILTER_ZSTD}}) {
        // The four letters after the packed data must not reach the counts: the JSON check wants 3
        // bytes and 3 English letters.
        const std::string t =
            Put(std::string("trailing/") + name, Compress("abc", filter) + "junk");
        const std::string kind = filter == ARCHIVE_FILTER_GZIP ? "gzip" : "zstd";
        const ProcessResult r = Cli({"-z", "--format", "json", t});
        // The content is complete, yet the status is 1 and the file is marked "changed" instead of
        // "counted", so the ignored bytes do not pass unnoticed.
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_NE(r.err.find("tallix-cli: " + t + ": trailing garbage after the " + kind +
                             " data ignored\n"),
                  std::string::npos)
            << r.err;
        CheckJson(r.out, R"(
f = d['files'][0]
assert f['status'] == 'changed' and f['bytes'] == 3, f
assert f['reason'].startswith('trailing garbage after the '), f
assert d['totals']['eng'] == 3
)");
    }
    // A valid empty file is an empty text; a compressed file inside one is its content.
    Put("layers/empty.gz", Compress("", ARCHIVE_FILTER_GZIP));
    // One layer is removed and no more, so the size reported is that of the inner gzip data, not
    // the 3 bytes of "abc". The check packs "abc" again to get that size, so Compress must give
    // the same length for the same input.
    Put("layers/twice.gz", Compress(Compress("abc", ARCHIVE_FILTER_GZIP), ARCHIVE_FILTER_GZIP));
    const ProcessResult layers = Cli({"-z", "--format", "json", P("layers")});
    EXPECT_EQ(layers.status, 0) << layers.err;
    CheckJson(layers.out, R"(
f = {f['name']: f for f in d['files']}
assert f['empty.gz']['status'] == 'counted' and f['empty.gz']['bytes'] == 0, f
assert f['twice.gz']['bytes'] == )" +
                              std::to_string(Compress("abc", ARCHIVE_FILTER_GZIP).size()) + R"(, f
)");
}

TEST_F(CorpusCliTest, OptionValuesIgnoreCase) {
    const std::string file = Put("u.txt", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 ok");
    // Each pair must give the same output. An empty second list means the default, so AUTO and
    // TEXT are compared with a run without the option.
    struct Case {
        std::vector<std::string> args, same;
    };
    const Case cases[] = {
        {{"--code-page", "UTF-8"}, {"--code-page", "utf8"}},
        {{"--code-page", "utf-8"}, {"--code-page", "utf8"}},
        {{"--code-page=Utf8"}, {"--code-page", "utf8"}},
        {{"--code-page", "WIN"}, {"--code-page", "win"}},
        {{"--code-page=Dos"}, {"--code-page", "dos"}},
        {{"--code-page", "AUTO"}, {}},
        {{"--format", "JSON"}, {"--format", "json"}},
        {{"--format=Csv"}, {"--format", "csv"}},
        {{"--format", "TEXT"}, {}},
    };
    for (const Case& c : cases) {
        // The pairs are copied because the path is added at the end, after the options of the
        // case.
        std::vector<std::string> a = c.args, b = c.same;
        a.push_back(file);
        b.push_back(file);
        const ProcessResult r = Cli(a), expected = Cli(b);
        EXPECT_EQ(r.status, 0) << c.args[0] << " " << r.err;
        EXPECT_EQ(r.out, expected.out) << c.args.back();
    }
    // Shows that the page matters for this text; if the option were ignored, the comparisons above
    // would pass as well.
    EXPECT_NE(Cli({"--code-page", "UTF-8", file}).out, Cli({"--code-page", "win", file}).out);
    EXPECT_EQ(Cli({"--code-page", "utf-16", file}).status, 2);
}

TEST_F(CorpusCliTest, AReportThatCannotBeWrittenIsNamedAsTheReport) {
    const std::string file = Put("a.txt", "abc");
    // The folder "no" was not created, so the report cannot be opened. The message names the
    // report first and then the folder that is missing, and the run ends with status 2 though its
    // input is fine.
    const std::string report = P("no/r.log");
    const ProcessResult r = Cli({"--report", report, file});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "tallix-cli: cannot write the report " + report +
                                                     ": " + P("no") +
                                                     ": No such file or directory");
    const ProcessResult folder = Cli({"--report", P(""), file});
    EXPECT_EQ(folder.err.rfind("tallix-cli: cannot write the report " + P("") + ": ", 0), 0u)
        << folder.err;
}

TEST_F(CorpusCliTest, TheSameFileMetTwiceIsCountedOnceAtItsFirstName) {
    const std::string a = Put("f/a.txt", "hello");
    // The target is relative, so it is resolved from the folder of the link, f. The hard link
    // below is a second name for the same file and has no target to follow, so a check of links
    // alone would miss it.
    fs::create_symlink("a.txt", dir_ / "f/a.u8");
    fs::create_hard_link(dir_ / "f/a.txt", dir_ / "f/b.txt");
    Put("f/c.txt", "zz");
    const ProcessResult r = Cli({"--format", "json", P("f")});
    EXPECT_EQ(r.status, 0) << "the file itself was counted\n" << r.err;
    EXPECT_NE(r.err.find("tallix-cli: " + P("f/a.u8") + ": the same file as " + a + "\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("tallix-cli: " + P("f/b.txt") + ": the same file as " + a + "\n"),
              std::string::npos);
    // In name order a.txt comes first and is counted; a.u8 and b.txt are skipped as the same file.
    // The total is 5 characters of "hello" and 2 of "zz".
    CheckJson(r.out, R"(
assert [f['status'] for f in d['files']] == ['counted', 'skipped', 'skipped', 'counted']
assert d['files'][1]['reason'].startswith('the same file as ')
assert d['total_chars'] == 7
)");
    // Across the paths of one run, and a path given twice.
    const ProcessResult again = Cli({P("f"), a, a});
    EXPECT_EQ(again.out, Cli({P("f")}).out);
    EXPECT_NE(again.err.find("tallix-cli: " + a + ": the same file as " + a + "\n"),
              std::string::npos)
        << again.err;
}

// Shards counted apart and merged give, byte for byte, what one run over them gives.
TEST_F(CorpusCliTest, MergeGivesWhatOneRunOverAllTheFilesGives) {
    Put("s1/a.txt", DosText(3000, 3));
    Put("s1/b.txt", "Hello, world! \xCF\xF0\xE8\xE2\xE5\xF2");  // cp1251
    Put("s1/empty", "");
    Put("s2/x.txt", "abc");  // ties with s3/y.txt
    Put("s2/sub/deep.txt", DosText(500, 4));
    // Opening a pipe for reading waits for a writer, and none comes here, so the run must tell by
    // its type that this is no regular file before it opens it.
    ASSERT_EQ(::mkfifo(P("s2/pipe").c_str(), 0644), 0);  // skipped in both
    Put("s3/y.txt", "abc");
    Put("s3/u.txt", "\xD0\x81\xD0\xB6 \xC2\xAB ok \xC2\xBB");  // UTF-8
    const std::vector<std::string> shards = {P("s1"), P("s2"), P("s3")};

    std::vector<std::string> jsons;
    for (std::size_t i = 0; i < shards.size(); ++i) {
        ProcessOptions toFile;
        // The results lie beside the shards and not inside them, so the recursive runs below do
        // not count them.
        toFile.stdoutPath = P("shard" + std::to_string(i) + ".json");
        const ProcessResult r = Cli({"-r", "--format", "json", shards[i]}, toFile);
        // Status 1 is allowed because of the pipe in s2; 2 would mean there is no result to merge.
        ASSERT_LE(r.status, 1) << r.err;
        jsons.push_back(toFile.stdoutPath);
    }
    for (const char* format : {"text", "csv", "json"}) {
        std::vector<std::string> one = {"-r", "--format", format, "--report", P("one.log")};
        one.insert(one.end(), shards.begin(), shards.end());
        std::vector<std::string> merge = {"merge", "--format", format, "--report", P("merged.log")};
        // The results are given in the order of the folders. With another order the tie between
        // x.txt and y.txt could go to the other file and the list of files would differ.
        merge.insert(merge.end(), jsons.begin(), jsons.end());
        const ProcessResult expected = Cli(one), merged = Cli(merge);
        EXPECT_EQ(merged.status, expected.status) << format << merged.err;
        EXPECT_EQ(expected.status, 1) << "the pipe";
        EXPECT_EQ(merged.out, expected.out) << format;
        // The reports are compared apart from standard output, so merge must also carry what a run
        // writes only there.
        EXPECT_EQ(ReadAll(P("merged.log")), ReadAll(P("one.log"))) << format;
        // Merge reads the JSON files and not the folders, so the message about the pipe has to
        // come out of the stored result, as does status 1.
        EXPECT_NE(merged.err.find("tallix-cli: " + P("s2/pipe") + ": not a regular file"),
                  std::string::npos)
            << merged.err;
    }
    // Merging merged output goes on as one run would.
    ProcessOptions toFile;
    toFile.stdoutPath = P("first-two.json");
    ASSERT_EQ(Cli({"merge", "--format", "json", jsons[0], jsons[1]}, toFile).status, 1);
    std::vector<std::string> one = {"-r", "--format", "json"};
    one.insert(one.end(), shards.begin(), shards.end());
    // The result of merging the first two shards is merged with the third and must equal one run
    // over the three, so a merged result may lose nothing that a later merge needs.
    EXPECT_EQ(Cli({"merge", "--format", "json", toFile.stdoutPath, jsons[2]}).out, Cli(one).out);
}

// A record share is stored rounded while later files are compared unrounded, so a later file
// with a lower share can take a record whose stored share it equals. Merge must see that.
TEST_F(CorpusCliTest, MergeKeepsTheRecordThatALaterFilesUnroundedShareTakes) {
    // 550001 of 1100001 is 50.0000454 %, stored as 50; 750001 of 1500001 is 50.0000333 %, below
    // the first file's share but above the stored 50, so the later file holds the record.
    Put("s1/first.txt", std::string(550'001, 'a') + std::string(550'000, 'b'));
    Put("s2/second.txt", std::string(750'001, 'a') + std::string(750'000, 'b'));
    const std::vector<std::string> one = {"--format", "csv", P("s1"), P("s2")};
    const ProcessResult expected = Cli(one);
    ASSERT_EQ(expected.status, 0) << expected.err;
    // The count is 550001 + 750001 = 1300002 of 2600002 characters, which prints as 50, like the
    // record share. The file name in the last column is what this test is about.
    EXPECT_NE(expected.out.find("eng,A,1300002,50,50,second.txt\r\n"), std::string::npos)
        << expected.out.substr(0, 4000);
    for (const char* s : {"s1", "s2"}) {
        ProcessOptions toFile;
        toFile.stdoutPath = P(std::string(s) + ".json");
        ASSERT_EQ(Cli({"--format", "json", P(s)}, toFile).status, 0);
    }
    // Comparing the two unrounded shares would leave the record with first.txt, as 50.0000454 is
    // above 50.0000333. The output must still name second.txt.
    const ProcessResult merged = Cli({"merge", "--format", "csv", P("s1.json"), P("s2.json")});
    EXPECT_EQ(merged.out, expected.out);
}

TEST_F(CorpusCliTest, MergeRefusesWhatIsNotItsInput) {
    // This text breaks off before its value, so it is not JSON; the next one is valid JSON without
    // the members of a result. Both must be refused with the same message.
    const std::string notJson = Put("x.json", "{\"path\": ");
    const std::string other = Put("y.json", "{\"a\": 1}");
    struct Case {
        std::vector<std::string> args;
        std::string errStart;
    };
    const Case cases[] = {
        {{"merge"}, "tallix-cli: merge: no JSON file given\n"},
        {{"merge", P("missing.json")}, "tallix-cli: " + P("missing.json") + ": No such file"},
        {{"merge", notJson}, "tallix-cli: " + notJson + ": not the JSON output of tallix-cli ("},
        {{"merge", other}, "tallix-cli: " + other + ": not the JSON output of tallix-cli ("},
        {{"merge", "-r", other}, "tallix-cli: unknown option '-r' for merge\n"},
    };
    for (const Case& c : cases) {
        const ProcessResult r = Cli(c.args);
        EXPECT_EQ(r.status, 2) << c.args.back();
        // Only the start is compared, as the detail in the parentheses depends on what was wrong
        // with the input.
        EXPECT_EQ(r.err.substr(0, c.errStart.size()), c.errStart) << r.err;
        // A refused merge writes nothing to standard output, so a redirected file cannot be taken
        // for a result.
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
}  // namespace tallix::test
