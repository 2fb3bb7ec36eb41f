/*
 * Runs RunCount on real files in a temporary folder and checks the totals, records and per-file
 * outcomes it leaves. The fixture's RunFolder and RunFile choose the input by setting flags and a
 * path in the shared st_, then start the run. Because st_ lives through a whole test, a second run
 * shows what is cleared, replaced or kept from the first. ResultsOf takes a snapshot for such
 * before-and-after comparisons. The last test attaches an observer to follow the calls made during
 * a run.
 */
#include "core/run_count.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/paths.h"
#include "platform/posix_file_system.h"
#include "results/rows.h"
#include "tests/support/temp_folder.h"

namespace tallix {
namespace {

namespace fs = std::filesystem;

// Everything a run leaves behind that the window shows.
struct Results {
    // The three lists run in parallel: the same index means the same class and slot in each.
    std::vector<Count> sums;
    std::vector<float> tops;
    std::vector<std::string> topFiles;
    Count totalChars;
    // Compares member by member, the float shares exactly, so a repeated run has to reproduce them
    // bit for bit.
    friend bool operator==(const Results&, const Results&) = default;
};

Results ResultsOf(const StatsState& st) {
    Results r{{}, {}, {}, st.totalChars};
    for (CharClass c : kAllClasses) {
        for (int s = 1; s <= SlotCount(c); ++s) {
            r.sums.push_back(st.Total(c, s));
            r.tops.push_back(st.RecordShare(c, s));
            r.topFiles.push_back(st.RecordFile(c, s));
        }
    }
    return r;
}

class RunCountTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = temp_.Make("tallix-run");
        // A fatal failure in SetUp keeps the test body from running, so no test writes to an empty
        // path.
        ASSERT_FALSE(dir_.empty());
        st_.Load();
    }
    std::string Put(const std::string& name, const std::string& bytes) {
        const fs::path p = dir_ / name;
        // Binary mode keeps the bytes as given. The temporary stream is closed at the end of this
        // statement, so the file is complete before a run reads it. A subfolder in the name must
        // exist already.
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    // Sets both flags, because an earlier RunFile in the same test may have left fileOpened on.
    RunOutcome RunFolder(const fs::path& folder) {
        st_.fileOpened = false;
        st_.folderOpened = true;
        st_.folderPath = folder.string();
        return RunCount(st_, fs_);
    }
    RunOutcome RunFile(const std::string& path) {
        st_.fileOpened = true;
        st_.folderOpened = false;
        st_.filePath = path;
        return RunCount(st_, fs_);
    }

    // The lists the statistics give now.
    ResultLists Rows() const { return BuildRows(st_, NumberFormat{}); }

    testing::TempFolder temp_;

    fs::path dir_;
    StatsState st_;
    PosixFileSystem fs_;
};

TEST_F(RunCountTest, FolderOfTwoFilesSumsThemAndRepeatsIdentically) {
    Put("a.txt", "aab!");           // Eng 1: 2, Eng 2: 1, Sign 1: 1
    Put("b.log", "a\xC0\xC0\xC1");  // Eng 1: 1, Rus 1 (А): 2, Rus 2 (Б): 1, read as Win
    const RunOutcome first = RunFolder(dir_);
    ASSERT_TRUE(first.tookPlace()) << first.error.error();
    EXPECT_EQ(first.kind, RunKind::Folder);
    EXPECT_EQ(st_.Total(CharClass::Eng, 1), 3);
    EXPECT_EQ(st_.Total(CharClass::Eng, 2), 1);
    EXPECT_EQ(st_.Total(CharClass::Sign, 1), 1);
    EXPECT_EQ(st_.Total(CharClass::Rus, 1), 2);
    EXPECT_EQ(st_.Total(CharClass::Rus, 2), 1);
    EXPECT_EQ(st_.totalChars, 8);
    // Eng 1 has 50 % in a.txt and 25 % in b.log; А only occurs in b.log.
    EXPECT_FLOAT_EQ(st_.RecordShare(CharClass::Eng, 1), 50.0f);
    EXPECT_EQ(st_.RecordFile(CharClass::Eng, 1), "a.txt");
    EXPECT_FLOAT_EQ(st_.RecordShare(CharClass::Rus, 1), 50.0f);
    EXPECT_EQ(st_.RecordFile(CharClass::Rus, 1), "b.log");
    ASSERT_EQ(first.files.size(), 2u);
    EXPECT_EQ(first.files[0].name, "a.txt");
    EXPECT_EQ(first.files[1].page, CodePage::Win);
    EXPECT_EQ(first.files[1].length, 4);
    EXPECT_EQ(first.counted(), 2u);
    const ResultLists firstRows = Rows();
    EXPECT_EQ(firstRows[ListId::EngTotals][0].cells[1], "3");
    // 3 of the 8 characters in both files are 37.5 %. This is the share of the sum, unlike the 50
    // % record, which comes from a.txt alone.
    EXPECT_EQ(firstRows[ListId::EngTotals][0].cells[2], "37.5");

    const Results before = ResultsOf(st_);
    // The same folder again: Eng 1 must come out as 3, not 6, so a folder run has to start from
    // cleared totals.
    const RunOutcome second = RunFolder(dir_);
    EXPECT_EQ(ResultsOf(st_), before);
    EXPECT_EQ(second.files.size(), first.files.size());
    const ResultLists secondRows = Rows();
    for (std::size_t i = 0; i < kListCount; ++i) {
        for (std::size_t r = 0; r < firstRows.lists[i].size(); ++r) {
            EXPECT_EQ(secondRows.lists[i][r].cells, firstRows.lists[i][r].cells);
        }
    }
}

TEST_F(RunCountTest, EmptyFolderClearsEverythingAnEarlierRunLeft) {
    Put("x.txt", "xyz");
    ASSERT_TRUE(RunFile((dir_ / "x.txt").string()).tookPlace());
    fs::create_directory(dir_ / "empty");
    // An empty folder is a valid run, not an error, and so it replaces the earlier results with
    // zeros and blank names.
    const RunOutcome out = RunFolder(dir_ / "empty");
    ASSERT_TRUE(out.tookPlace());
    EXPECT_TRUE(out.files.empty());
    StatsState cleared;
    EXPECT_EQ(ResultsOf(st_), ResultsOf(cleared));
    EXPECT_EQ(st_.totalChars, 0);
}

TEST_F(RunCountTest, SubfoldersAreLeftOutAndEveryExtensionCounts) {
    Put("one.dat", "a");
    Put("noext", "b");
    fs::create_directory(dir_ / "sub");
    Put("sub/inner.txt", "ccccc");
    fs::create_symlink(dir_ / "one.dat", dir_ / "zlink");  // its target is counted already
    const RunOutcome out = RunFolder(dir_);
    ASSERT_TRUE(out.tookPlace());
    std::vector<std::string> names;
    for (const auto& f : out.files) names.push_back(f.name);
    // Files come in byte order of their names, and the subfolder isn't listed, not even as
    // skipped.
    EXPECT_EQ(names, (std::vector<std::string>{"noext", "one.dat", "zlink"}));
    EXPECT_EQ(out.files[2].outcome, FileOutcome::Skipped);
    EXPECT_EQ(out.files[2].reason(), "the same file as " + (dir_ / "one.dat").string());
    // A count of 2 would mean that the link's target was read twice.
    EXPECT_EQ(st_.Total(CharClass::Eng, 1), 1);
    EXPECT_EQ(st_.Total(CharClass::Eng, 2), 1);
    EXPECT_EQ(st_.Total(CharClass::Eng, 3), 0);
}

TEST_F(RunCountTest, OddNamesAreCountedAndRecordedAsRawBytes) {
    const std::string cp1251Name = "\xEF\xF0\xE8\xEC\xE5\xF0.txt";  // "пример" in code page 1251
    Put(cp1251Name, "a");
    Put("with space.txt", "bb");
    Put("-dash", "c!");
    const RunOutcome out = RunFolder(dir_);
    ASSERT_TRUE(out.tookPlace());
    EXPECT_EQ(out.counted(), 3u);
    EXPECT_EQ(st_.RecordFile(CharClass::Eng, 1), cp1251Name);
    EXPECT_EQ(st_.RecordFile(CharClass::Eng, 2), "with space.txt");
    EXPECT_EQ(st_.RecordFile(CharClass::Eng, 3), "-dash");
    EXPECT_EQ(st_.RecordFile(CharClass::Sign, 1), "-dash");
    // The name reaches the list row byte for byte too, with no conversion from its code page.
    EXPECT_EQ(Rows()[ListId::EngRecords][0].cells[2], cp1251Name);
}

TEST_F(RunCountTest, FifoAndDanglingLinkAreNamedAndTheRestCounted) {
    Put("a.txt", "aa");
    // An ordinary open for reading blocks on a pipe that has no writer, so the run has to
    // recognise the file type without such an open.
    ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0644), 0);
    fs::create_symlink(dir_ / "gone", dir_ / "broken");
    Put("z.txt", "z");
    const RunOutcome out = RunFolder(dir_);  // must not wait on the pipe
    ASSERT_TRUE(out.tookPlace());
    ASSERT_EQ(out.files.size(), 4u);
    EXPECT_EQ(out.files[1].name, "broken");
    // Failed carries the system's error text, while the pipe below is Skipped because of its type.
    // Both add to notCounted().
    EXPECT_EQ(out.files[1].outcome, FileOutcome::Failed);
    EXPECT_EQ(out.files[1].reason(), "No such file or directory");
    EXPECT_EQ(out.files[2].name, "pipe");
    EXPECT_EQ(out.files[2].outcome, FileOutcome::Skipped);
    EXPECT_NE(out.files[2].reason().find("named pipe"), std::string::npos);
    EXPECT_EQ(out.counted(), 2u);
    EXPECT_EQ(out.notCounted(), 2u);
    EXPECT_EQ(st_.totalChars, 3);
}

TEST_F(RunCountTest, UnreadableFileIsLeftOutWithItsReason) {
    Put("a.txt", "aaaa");
    Put("b.txt", "b");
    // Mode 0 doesn't stop root from reading, which is why the test has to give up root's rights
    // before the run.
    ASSERT_EQ(::chmod((dir_ / "a.txt").c_str(), 0), 0);
    testing::AsUnprivilegedUser user;
    // As root, the folder is handed to the unprivileged user so that the run can still list it.
    // This has to happen before Become, as changing the owner needs root's rights.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(dir_.c_str(), user.kNobody, user.kNobody), 0);
    }
    if (!user.Become()) GTEST_SKIP() << "cannot drop privileges";
    const RunOutcome out = RunFolder(dir_);
    ASSERT_TRUE(out.tookPlace());
    ASSERT_EQ(out.files.size(), 2u);
    EXPECT_EQ(out.files[0].outcome, FileOutcome::Failed);
    EXPECT_EQ(out.files[0].reason(), "Permission denied");
    EXPECT_EQ(st_.Total(CharClass::Eng, 1), 0);
    // The unreadable file must not leave a record either, although its four letters would have
    // made 100 %.
    EXPECT_EQ(st_.RecordShare(CharClass::Eng, 1), 0.0f);
    EXPECT_EQ(st_.Total(CharClass::Eng, 2), 1);
    EXPECT_EQ(st_.totalChars, 1);
}

TEST_F(RunCountTest, RunThatCannotTakePlaceLeavesPreviousResults) {
    Put("a.txt", "abc!");
    ASSERT_TRUE(RunFolder(dir_).tookPlace());
    const Results before = ResultsOf(st_);
    ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0644), 0);
    fs::create_directory(dir_ / "sub");
    struct Case {
        bool folder;
        fs::path path;
        std::string reason;
    };
    // The first two paths fail as folders, the other three as single files. A pipe inside a folder
    // is merely skipped, but as the chosen file it makes the whole run fail.
    const Case cases[] = {
        {true, dir_ / "missing", "No such file or directory"},
        {true, dir_ / "a.txt", "Not a directory"},
        {false, dir_ / "missing.txt", "No such file or directory"},
        {false, dir_ / "sub", "Is a directory"},
        {false, dir_ / "pipe", "not a regular file (a named pipe)"},
    };
    for (const Case& c : cases) {
        const RunOutcome out = c.folder ? RunFolder(c.path) : RunFile(c.path.string());
        EXPECT_FALSE(out.tookPlace()) << c.path;
        EXPECT_EQ(out.error.error(), c.reason) << c.path;
        // The reason text holds no path, so the outcome gives the path separately.
        EXPECT_EQ(out.errorPath, c.path.string());
        EXPECT_EQ(ResultsOf(st_), before) << c.path;
    }
}

// A single-file run replaces the totals but competes with the records already there, whereas a
// folder run clears them first.
TEST_F(RunCountTest, SingleFileRunCarriesItsNameAndKeepsFolderRecords) {
    Put("a.txt", "ab");
    Put("b.txt", "bbbb!");
    ASSERT_TRUE(RunFolder(dir_).tookPlace());
    // b is 4 of 5 characters in b.txt, 80 %, against 50 % in a.txt.
    EXPECT_EQ(st_.RecordFile(CharClass::Eng, 2), "b.txt");
    const std::string single = Put("c.txt", "aaab");  // Eng 1: 75 % beats 50 %; Eng 2 does not
    const RunOutcome out = RunFile(single);
    ASSERT_TRUE(out.tookPlace());
    EXPECT_EQ(out.kind, RunKind::SingleFile);
    EXPECT_EQ(st_.Total(CharClass::Eng, 1), 3);  // replaced, not added
    EXPECT_EQ(st_.Total(CharClass::Eng, 2), 1);
    EXPECT_EQ(st_.Total(CharClass::Sign, 1), 0);
    EXPECT_FLOAT_EQ(st_.RecordShare(CharClass::Eng, 1), 75.0f);
    EXPECT_EQ(st_.RecordFile(CharClass::Eng, 1), "c.txt");
    EXPECT_FLOAT_EQ(st_.RecordShare(CharClass::Eng, 2), 80.0f);
    EXPECT_EQ(st_.RecordFile(CharClass::Eng, 2), "b.txt");
    // The sign's record survives although its total is now 0, so totals and records may describe
    // different runs.
    EXPECT_EQ(st_.RecordFile(CharClass::Sign, 1), "b.txt");
    EXPECT_EQ(st_.totalChars, 4);
}

// Both files hold a and b at 50 % each. b.txt is created first, so the order of creation can't be
// what makes a.txt win.
TEST_F(RunCountTest, TiedShareStaysWithTheFileFirstByName) {
    Put("b.txt", "ab");
    Put("a.txt", "ba");
    Put("C.txt", "xy");  // upper case sorts before lower case by bytes
    ASSERT_TRUE(RunFolder(dir_).tookPlace());
    EXPECT_EQ(st_.RecordFile(CharClass::Eng, 1), "a.txt");
    EXPECT_EQ(st_.RecordFile(CharClass::Eng, 24), "C.txt");
}

TEST_F(RunCountTest, NothingChosenChangesNothing) {
    st_.fileOpened = st_.folderOpened = false;
    // A value set by hand, so that a run that cleared the totals would be noticed.
    st_.Total(CharClass::Eng, 1) = 7;
    const Results before = ResultsOf(st_);
    const RunOutcome out = RunCount(st_, fs_);
    EXPECT_EQ(out.kind, RunKind::NothingChosen);
    EXPECT_FALSE(out.tookPlace());
    EXPECT_EQ(out.seconds, 0.0);
    EXPECT_EQ(ResultsOf(st_), before);
}

TEST_F(RunCountTest, ElapsedTimeIsMeasured) {
    Put("a.txt", std::string(200000, 'a'));
    const RunOutcome out = RunFolder(dir_);
    ASSERT_TRUE(out.tookPlace());
    // The bounds are wide because the real time depends on the machine; they catch a negative or
    // absurd value.
    EXPECT_GE(out.seconds, 0.0);
    EXPECT_LT(out.seconds, 60.0);
    EXPECT_EQ(st_.totalChars, 200000);
}

// Follows the hooks a front end uses for its progress display.
class RecordingObserver : public RunObserver, public ProgressSink {
  public:
    void RunStarted() override { ++started; }
    // Notes name and position as "a.txt 0/3"; the index starts at 0.
    void FileStarting(const std::string& path, std::size_t index, std::size_t count) override {
        files.push_back(BaseName(path) + " " + std::to_string(index) + "/" + std::to_string(count));
    }
    // The observer is its own progress sink, so the values of successive files arrive in the same
    // object.
    ProgressSink* Progress() override { return this; }
    void SetMax(std::int64_t max) override { maxima.push_back(max); }
    void SetMin(std::int64_t) override {}
    void SetValue(std::int64_t value) override { last = value; }

    int started = 0;
    std::vector<std::string> files;
    std::vector<std::int64_t> maxima;
    // -1 stands for no value yet, which a reported 0 couldn't be told from if this began at 0.
    std::int64_t last = -1;
};

TEST_F(RunCountTest, ObserverHearsEachFileAndItsProgress) {
    Put("a.txt", "aa");
    ASSERT_EQ(::mkfifo((dir_ / "b").c_str(), 0644), 0);
    Put("c.txt", std::string(25000, 'c'));
    // Set directly instead of through RunFolder, which has no way to pass an observer.
    st_.folderOpened = true;
    st_.folderPath = dir_.string();
    RecordingObserver obs;
    ASSERT_TRUE(RunCount(st_, fs_, &obs).tookPlace());
    EXPECT_EQ(obs.started, 1);
    // The pipe at index 1 is never announced but still takes up a number, so the index jumps from
    // 0 to 2 and the count stays 3.
    EXPECT_EQ(obs.files, (std::vector<std::string>{"a.txt 0/3", "c.txt 2/3"}));
    // One maximum for each file read, equal to its length in bytes; the last value reported then
    // reaches that maximum.
    EXPECT_EQ(obs.maxima, (std::vector<std::int64_t>{2, 25000}));
    EXPECT_EQ(obs.last, 25000);
}

}  // namespace
}  // namespace tallix
