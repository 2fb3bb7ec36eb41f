#include "core/parallel_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix_file_system.h"
#include "results/rows.h"
#include "tests/reference/ngrams.h"
#include "tests/reference/random_utf8.h"
#include "tests/reference/russian_text.h"
#include "tests/reference/utf8_characters.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/temp_folder.h"

namespace tallix {
namespace {

namespace fs = std::filesystem;

// Everything a run leaves that the window or the command line shows.
struct Snapshot {
    std::vector<Count> sums;
    std::vector<float> tops;
    std::vector<std::string> topFiles;
    std::vector<float> highest;
    Count totalChars = 0;
    CodePage page = CodePage::Win;
    std::vector<std::string> files;     // name, outcome, reason, page, length
    std::vector<std::string> cells;     // every cell of the six lists
    std::vector<std::string> evidence;  // uncounted characters and detection of each file
    CharacterCounts characters;         // when the run lists them
    std::string error;
    std::vector<NgramCount> ngrams;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

// The files of a snapshot, for a failure's message.
void PrintTo(const Snapshot& s, std::ostream* os) {
    *os << "error '" << s.error << "', total " << s.totalChars;
    for (const std::string& f : s.files) *os << "\n  " << f;
}

Snapshot SnapshotOf(const StatsState& st, const RunOutcome& out) {
    Snapshot s;
    for (CharClass c : kAllClasses) {
        for (int slot = 1; slot <= SlotCount(c); ++slot) {
            s.sums.push_back(st.Total(c, slot));
            s.tops.push_back(st.RecordShare(c, slot));
            s.topFiles.push_back(st.RecordFile(c, slot));
            s.highest.push_back(st.highestShares[static_cast<std::size_t>(FlatIndex(c, slot))]);
        }
    }
    s.totalChars = st.totalChars;
    s.page = st.codePage.page;
    for (const FileRecord& f : out.files) {
        s.files.push_back(f.name + "|" + std::to_string(static_cast<int>(f.outcome)) + "|" +
                          f.reason() + "|" + CodePageName(f.page) + "|" + std::to_string(f.length) +
                          (f.binary ? "|binary" : ""));
    }
    for (const ResultRows& rows : BuildRows(st, NumberFormat{}).lists) {
        for (const ResultRow& r : rows)
            s.cells.insert(s.cells.end(), r.cells.begin(), r.cells.end());
    }
    for (const FileRecord& f : out.files) {
        std::string e = std::to_string(f.uncounted);
        if (const auto evidence = f.evidence()) {
            e += std::string("|") + CodePageName(evidence->page) + "|" +
                 CodePageName(evidence->runnerUp) + "|" + std::to_string(evidence->margin) +
                 (evidence->ambiguous ? "|ambiguous" : "");
        }
        s.evidence.push_back(e);
    }
    s.characters = out.characters.List();
    s.error = out.error.error();
    s.ngrams = st.ngrams.counts;
    return s;
}

constexpr std::int64_t kChunkOfTest = 64 * 1024;

class ParallelRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = temp_.Make("tallix-parallel");
        ASSERT_FALSE(dir_.empty());
    }
    std::string Put(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return (dir_ / name).string();
    }
    // A folder meant to catch any difference of order: ties, empty files, failures, long files.
    void PutMixedFolder() {
        std::mt19937 rng(7);
        auto text = [&rng](std::size_t n, int lo, int hi) {
            std::string s(n, ' ');
            std::uniform_int_distribution<int> d(lo, hi);
            for (char& ch : s) ch = static_cast<char>(d(rng));
            return s;
        };
        Put("a-tie.txt", "ab");
        Put("b-tie.txt", "ba");  // same shares as a-tie.txt: a-tie.txt keeps the records
        Put("c-empty", "");
        Put("d-spaces", "  \r\n\t ");
        Put("e-dos.txt", text(30000, 128, 175) + text(5000, 32, 126));
        Put("f-win.txt", text(12000, 192, 255));
        Put("g-long-win.txt", text(300000, 32, 255));   // chunked, the first block decides
        Put("h-long-exact", text(kChunk, 33, 126));     // exactly one chunk: read whole
        Put("i-long-dos", text(kChunk + 1, 128, 175));  // one byte more: two chunks
        Put("j-shrinks", text(200000, 65, 90));         // says it is longer than it is
        Put("k-io-error", text(200000, 97, 122));       // a read in the middle fails
        Put("l-short-shrinks", "abc");
        Put("m-tie.txt", "ab");
        std::string utf8;
        while (utf8.size() < 3 * kChunk) utf8 += "Ёлки, \xD0\x81 и ёж — съешь ещё! ";
        Put("m-utf8.txt", utf8);  // chunks cut its characters in two
        Put("m-utf8-short.txt", "Привет, мир");
        Put("\xEF\xF0\xE8\xEC\xE5\xF0", text(100, 192, 255));  // a name in code page 1251
        ASSERT_EQ(::mkfifo((dir_ / "n-pipe").c_str(), 0644), 0);
        // Met again under other names: counted once, at the first (a long one is chunked).
        fs::create_hard_link(dir_ / "f-win.txt", dir_ / "q-hard-link");
        fs::create_symlink(dir_ / "g-long-win.txt", dir_ / "r-link-to-long");
        Put("s-nul", std::string("text\0more", 9));
        Put("t-long-nul", text(3 * kChunk, 0, 255));  // chunked, and binary
        fs::create_symlink(dir_ / "nowhere", dir_ / "o-dangling");
        // Lengths that are not sizes: files that grew after opening (one chunked), one that
        // reports 0 and one whose length is a hint, both longer than a chunk.
        Put("u-grows-long", text(300000, 32, 255));
        Put("u-grows-short", text(5000, 32, 255));
        Put("v-reports-zero", text(3 * kChunk, 32, 255));
        Put("v-hint", text(kChunk + 7, 32, 255));
        // Runs of one byte across the chunks' edges and the scanner's reads.
        std::string runs = text(3 * kChunk + 5, 32, 255);
        for (std::size_t edge :
             {std::size_t{kChunk}, std::size_t{2 * kChunk}, std::size_t{160000}}) {
            runs.replace(edge - 21, 50, 50, static_cast<char>(edge % 251));
        }
        Put("w-runs", runs);
        for (int i = 0; i < 40; ++i)
            Put(std::string("p").append(std::to_string(100 + i)),
                text(static_cast<std::size_t>(i * 37), 33, 255));
        files_.Break((dir_ / "j-shrinks").string(), {.claimedLength = 250000});
        files_.Break((dir_ / "k-io-error").string(), {.failReadAt = 150000});
        files_.Break((dir_ / "l-short-shrinks").string(), {.claimedLength = 10});
        files_.Break((dir_ / "u-grows-long").string(), {.claimedLength = 200000});
        files_.Break((dir_ / "u-grows-short").string(), {.claimedLength = 3000});
        files_.Break((dir_ / "v-reports-zero").string(), {.claimedLength = 0});
        files_.Break((dir_ / "v-hint").string(), {.claimedLength = 4096, .lengthIsHint = true});
    }
    Snapshot Run(unsigned jobs, ParallelLimits limits, bool folder = true,
                 const std::string& file = {}, NgramMode ngrams = {}) {
        StatsState st;
        st.Load();
        st.ngrams.mode = ngrams;
        st.folderOpened = folder;
        st.fileOpened = !folder;
        st.folderPath = dir_.string();
        st.filePath = file;
        st.codePage.listCharacters = listCharacters_;
        const RunOutcome out = RunCountParallel(st, files_, jobs, nullptr, limits);
        return SnapshotOf(st, out);
    }

    static constexpr std::int64_t kChunk = 64 * 1024;
    bool listCharacters_ = false;
    testing::TempFolder temp_;
    fs::path dir_;
    PosixFileSystem real_;
    testing::FaultyFileSystem files_{real_};
};

TEST_F(ParallelRunTest, FolderGivesTheOneThreadResultsForAnyThreadsAndWindow) {
    PutMixedFolder();
    ParallelLimits small{kChunk, 0};
    const Snapshot sequential = Run(1, small);
    ASSERT_EQ(sequential.files.size(), 67u);
    EXPECT_EQ(sequential.topFiles[FlatIndex(CharClass::Eng, 1) - 1], "a-tie.txt");
    const auto skippedAs = [&](const std::string& name, const std::string& first) {
        const std::string line = name + "|2|the same file as " + (dir_ / first).string() + "|win|0";
        return std::find(sequential.files.begin(), sequential.files.end(), line) !=
               sequential.files.end();
    };
    EXPECT_TRUE(skippedAs("q-hard-link", "f-win.txt"));
    EXPECT_TRUE(skippedAs("r-link-to-long", "g-long-win.txt"));
    EXPECT_NE(std::find(sequential.files.begin(), sequential.files.end(), "s-nul|0||dos|9|binary"),
              sequential.files.end());
    const auto longNul = std::find_if(sequential.files.begin(), sequential.files.end(),
                                      [](const std::string& f) { return f.starts_with("t-long"); });
    ASSERT_NE(longNul, sequential.files.end());
    EXPECT_TRUE(longNul->ends_with("|binary")) << *longNul;
    const auto has = [&](const std::string& file) {
        return std::find(sequential.files.begin(), sequential.files.end(), file) !=
               sequential.files.end();
    };
    EXPECT_TRUE(has("u-grows-long|3|changed while it was read|dos|200000"));
    EXPECT_TRUE(has("u-grows-short|3|changed while it was read|dos|3000"));
    EXPECT_TRUE(has("v-reports-zero|0||dos|" + std::to_string(3 * kChunk)));
    EXPECT_TRUE(has("v-hint|0||dos|" + std::to_string(kChunk + 7)));
    struct Case {
        unsigned jobs;
        std::size_t inFlight;
    };
    for (const Case c : {Case{2, 0}, Case{3, 1}, Case{8, 2}, Case{8, 0}, Case{16, 5}}) {
        small.filesInFlight = c.inFlight;
        EXPECT_EQ(Run(c.jobs, small), sequential) << c.jobs << " jobs, " << c.inFlight;
    }
    // Fewer threads reading the files than counting chunks.
    EXPECT_EQ(Run(8, {kChunk, 0, 2}), sequential);
    EXPECT_EQ(Run(3, {kChunk, 0, 1}), sequential);
    // With the default limits nothing is chunked: the same again.
    EXPECT_EQ(Run(8, {}), sequential);
}

TEST_F(ParallelRunTest, EveryFileIsOpenedOnceUnlessOthersHelpWithItsChunks) {
    PutMixedFolder();
    Run(8, {});
    for (const auto& [path, opens] : files_.Opens()) EXPECT_EQ(opens, 1) << path;
    EXPECT_EQ(files_.Opens().size(), 65u);  // all but the pipe and the dangling link
    // A thread with a table of open files of its own reads another's long file through an open
    // of its own, one per chunk.
    const auto before = files_.Opens();
    Run(8, {kChunk, 0});
    for (const auto& [path, opens] : files_.Opens()) {
        if (fs::file_size(path) <= static_cast<std::uintmax_t>(kChunk)) {
            EXPECT_EQ(opens - before.at(path), 1) << path;
        }
    }
}

// Whether the threads a run starts get tables of open files of their own on this system.
bool ThreadsOwnDescriptors() {
    bool owned = false;
    std::thread([&owned] { owned = PosixFileSystem().OwnDescriptorsForThread(); }).join();
    return owned;
}

TEST_F(ParallelRunTest, LongFilesOfThreadsWithTablesOfTheirOwnCountAlikeWhateverOpensAgain) {
    // Long files read by threads that each have their own table of open files: the others read
    // them through opens of their own, and where such an open fails or finds another file,
    // leave the chunks to the thread that has it open.
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> byte(32, 255);
    std::vector<std::string> paths;
    for (int i = 0; i < 8; ++i) {
        std::string text(static_cast<std::size_t>(20 * kChunk + i * 977), ' ');
        for (char& c : text) c = static_cast<char>(byte(rng));
        paths.push_back(Put("long" + std::to_string(i), text));
    }
    Put("other", std::string(3 * kChunk, 'x'));
    // One file claimed at a time by four threads, and four more that only count chunks.
    const ParallelLimits small{kChunk, 32, 4};
    const auto opens = [this] {
        int n = 0;
        for (const auto& [path, count] : files_.Opens()) n += count;
        return n;
    };
    const Snapshot sequential = Run(1, small);
    const int once = opens();
    EXPECT_EQ(Run(8, small), sequential);
    if (ThreadsOwnDescriptors()) {
        EXPECT_GT(opens(), 2 * once) << "no thread opened a file again";
    }
    for (const std::string& path : paths) files_.AfterFirstOpen(path, "Too many open files");
    EXPECT_EQ(Run(8, small), sequential);
    for (const std::string& path : paths)
        files_.AfterFirstOpen(path, {}, (dir_ / "other").string());
    EXPECT_EQ(Run(8, small), sequential);
}

TEST_F(ParallelRunTest, AtAnyOpenFileLimitThreadsCountWhatOneThreadCounts) {
    // Long files stay open while their chunks are counted and every worker opens files of its
    // own: at a low limit the opens that find no descriptor wait for a close instead of failing.
    PutMixedFolder();
    const ParallelLimits small{kChunk, 0};
    const Snapshot unlimited = Run(1, small);
    for (int limit : {1, 2, 3, 5}) {
        files_.LimitOpenFiles(limit);
        ASSERT_EQ(Run(1, small), unlimited) << "one file at a time needs one descriptor";
        for (unsigned jobs : {2u, 8u, 16u}) {
            EXPECT_EQ(Run(jobs, small), unlimited) << jobs << " jobs, limit " << limit;
            EXPECT_EQ(Run(jobs, {kChunk, 0, 2}), unlimited) << jobs << " jobs, limit " << limit;
        }
    }
    // With no descriptor at all every file fails alike, and nothing waits forever.
    files_.LimitOpenFiles(0);
    const Snapshot none = Run(1, small);
    EXPECT_EQ(none.totalChars, 0);
    EXPECT_NE(
        std::find(none.files.begin(), none.files.end(), "a-tie.txt|1|Too many open files|win|0"),
        none.files.end());
    EXPECT_EQ(Run(8, small), none);
}

TEST_F(ParallelRunTest, SingleLongFileIsCountedInChunksWithTheSameResult) {
    std::string text;
    for (int i = 0; i < 50000; ++i) text += static_cast<char>(i % 7 == 0 ? 184 : 224 + i % 32);
    const std::string path = Put("long.txt", text);
    const ParallelLimits small{4096, 0};
    const Snapshot sequential = Run(1, small, false, path);
    EXPECT_EQ(sequential.topFiles[FlatIndex(CharClass::Rus, 33) - 1], "long.txt");
    EXPECT_EQ(Run(4, small, false, path), sequential);
    const std::string broken = Put("broken.txt", text);
    files_.Break(broken, {.failReadAt = 30000});
    const Snapshot failed = Run(1, small, false, broken);
    EXPECT_EQ(failed.error, "Input/output error");
    EXPECT_EQ(Run(6, small, false, broken), failed);
}

TEST_F(ParallelRunTest, NgramsOfAFolderAreThoseOfTheOneThreadRun) {
    PutMixedFolder();
    const ParallelLimits small{kChunk, 0};
    const Snapshot plain = Run(1, small);
    for (const NgramMode mode :
         {NgramMode{2, NgramScope::Word}, NgramMode{3, NgramScope::Letters}}) {
        Snapshot sequential = Run(1, small, true, {}, mode);
        ASSERT_EQ(sequential.ngrams.size(), NgramIndexCount(mode.n));
        for (unsigned jobs : {2u, 8u}) EXPECT_EQ(Run(jobs, small, true, {}, mode), sequential);
        sequential.ngrams.clear();
        EXPECT_EQ(sequential, plain) << "the characters are those of a run without n-grams";
    }
}

TEST_F(ParallelRunTest, NgramsOfALongFileInChunksMatchTheReference) {
    // Chunks of 4093 bytes cut words and UTF-8 characters.
    const std::vector<std::string> words = {"Ёлка ", "ёж", "съешь", " ещё", "abc",
                                            "Zq",    " ",  ",",     "й"};
    const std::vector<std::string> utf8Only = {"—", "\xF0\x9F\x98\x80"};
    for (const CodePage page : {CodePage::Utf8, CodePage::Win}) {
        std::mt19937 rng(3);
        std::string text;
        while (text.size() < 60000) {
            const auto pick = rng() % (words.size() + 1);
            text += pick < words.size()      ? words[pick]
                    : page == CodePage::Utf8 ? utf8Only[rng() % utf8Only.size()]
                                             : std::string(" ");
        }
        const std::vector<std::uint8_t> bytes = reference::InCodePage(text, page);
        const std::string path = Put("long.txt", std::string(bytes.begin(), bytes.end()));
        for (const NgramMode mode :
             {NgramMode{2, NgramScope::Word}, NgramMode{3, NgramScope::Letters},
              NgramMode{3, NgramScope::Word, true}}) {
            std::vector<NgramCount> expected(NgramSlotsOf(mode), 0);
            for (const NgramEntry& e : reference::CountNgrams(mode, page, bytes)) {
                expected[e.index] = e.count;
            }
            if (mode.withPairs) {
                for (const NgramEntry& e : reference::CountNgrams({2, mode.scope}, page, bytes)) {
                    expected[PairsOffset() + e.index] = e.count;
                }
            }
            for (unsigned jobs : {1u, 4u}) {
                const Snapshot s = Run(jobs, {4093, 0}, false, path, mode);
                EXPECT_EQ(s.page, page);
                EXPECT_EQ(s.ngrams, expected) << jobs << " jobs, n " << mode.n;
            }
        }
    }
}

// An exception must not leave a worker thread (that ends the process): a worker out of memory
// hands it to the run's own thread, as a one-thread run would meet it.
TEST_F(ParallelRunTest, OutOfMemoryInAWorkerIsThrownOnTheRunsThread) {
    PutMixedFolder();
    files_.Break((dir_ / "p120").string(), {.outOfMemory = true});
    for (unsigned jobs : {1u, 4u}) EXPECT_THROW(Run(jobs, {kChunk, 0}), std::bad_alloc) << jobs;
}

TEST_F(ParallelRunTest, UnreadableFileGivesTheSameReason) {
    PutMixedFolder();
    ASSERT_EQ(::chmod((dir_ / "f-win.txt").c_str(), 0), 0);
    testing::AsUnprivilegedUser user;
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(dir_.c_str(), user.kNobody, user.kNobody), 0);
    }
    if (!user.Become()) GTEST_SKIP() << "cannot drop privileges";
    const Snapshot sequential = Run(1, {kChunk, 0});
    EXPECT_NE(std::find(sequential.files.begin(), sequential.files.end(),
                        "f-win.txt|1|Permission denied|win|0"),
              sequential.files.end());
    EXPECT_EQ(Run(8, {kChunk, 3}), sequential);
}

// Records pass from batch to batch as from file to file: hundreds of tiny files whose shares tie
// and round alike, counted in batches of every size, merged out of order.
TEST(ParallelRecordsTest, RecordsAndTiesAcrossBatchesAreThoseOfTheOneThreadRun) {
    testing::MemoryFileSystem files;
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> length(0, 12), letter(0, 3);
    for (int i = 0; i < 600; ++i) {
        std::string text(static_cast<std::size_t>(length(rng)), ' ');
        for (char& c : text) c = "abc "[letter(rng)];
        files.Put("/many/" + std::to_string(1000 + i), text);
    }
    const auto run = [&files](unsigned jobs, std::size_t inFlight) {
        StatsState st;
        st.Load();
        st.folderOpened = true;
        st.folderPath = "/many";
        const RunOutcome out = RunCountParallel(st, files, jobs, nullptr, {kChunkOfTest, inFlight});
        return SnapshotOf(st, out);
    };
    const Snapshot sequential = run(1, 0);
    ASSERT_EQ(sequential.files.size(), 600u);
    for (unsigned jobs : {2u, 3u, 8u}) {
        for (std::size_t inFlight : {1u, 3u, 7u, 40u, 0u}) {
            EXPECT_EQ(run(jobs, inFlight), sequential) << jobs << " jobs, " << inFlight;
        }
    }
}

// Follows the progress of a run: it must end at the length of a chunked file.
class LastProgress : public RunObserver, public ProgressSink {
  public:
    ProgressSink* Progress() override { return this; }
    void FileStarting(const std::string&, std::size_t, std::size_t) override { ++files; }
    void SetMax(std::int64_t m) override { max = m; }
    void SetMin(std::int64_t) override {}
    void SetValue(std::int64_t v) override {
        EXPECT_LE(v, max);
        value = v;
    }
    int files = 0;
    std::int64_t max = 0, value = 0;
};

TEST_F(ParallelRunTest, ObserverHearsEveryFileAndTheEndOfALongOne) {
    Put("a", "x");
    const std::string longFile = Put("b", std::string(1 << 20, 'q'));
    StatsState st;
    st.Load();
    st.fileOpened = true;
    st.filePath = longFile;
    LastProgress progress;
    const RunOutcome out = RunCountParallel(st, files_, 4, &progress, {4096, 0});
    ASSERT_TRUE(out.tookPlace());
    EXPECT_EQ(progress.files, 1);
    EXPECT_EQ(st.Total(CharClass::Eng, 17), 1 << 20);
    EXPECT_TRUE(progress.max == 0 || progress.value == progress.max) << progress.value;
}

// What the progress showed when each file began, and at the end of the run.
class ProgressAtFileStarts : public RunObserver, public ProgressSink {
  public:
    ProgressSink* Progress() override { return this; }
    void FileStarting(const std::string&, std::size_t, std::size_t) override {
        seen.emplace_back(max, value);
    }
    void SetMax(std::int64_t m) override { max = m; }
    void SetMin(std::int64_t) override {}
    void SetValue(std::int64_t v) override { value = v; }
    std::vector<std::pair<std::int64_t, std::int64_t>> seen;
    std::int64_t max = -1, value = -1;
};

TEST_F(ParallelRunTest, EveryFileEndsAtItsLengthOnTheProgress) {
    const std::vector<std::size_t> lengths{3, 0, 25000, 7, 300000};
    for (std::size_t i = 0; i < lengths.size(); ++i)
        Put("f" + std::to_string(i), std::string(lengths[i], 'e'));
    StatsState st;
    st.Load();
    st.folderOpened = true;
    st.folderPath = dir_.string();
    ProgressAtFileStarts progress;
    ASSERT_TRUE(RunCountParallel(st, files_, 4, &progress, {kChunk, 0}).tookPlace());
    progress.seen.emplace_back(progress.max, progress.value);
    ASSERT_EQ(progress.seen.size(), lengths.size() + 1);
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        const auto n = static_cast<std::int64_t>(lengths[i]);
        EXPECT_EQ(progress.seen[i + 1], std::make_pair(n, n)) << "after file " << i;
    }
}

// Every character of every file: the same on one thread and on several with long files in
// chunks that cut sequences (broken ones too), and that of the plain decoder.
TEST_F(ParallelRunTest, EveryCharacterListedAlikeOnAnyThreads) {
    std::string valid;  // detection sees valid UTF-8; what follows its first 10000 bytes is not
    while (valid.size() < 12000) valid += "Ёлки, \xD0\x81 и ёж — «съешь» ещё 😀! ";
    const auto odd = reference::RandomUtf8(60000, 5);
    std::string utf8 = valid + std::string(odd.begin(), odd.end());
    Put("a-utf8.txt", utf8);
    std::string win;
    std::mt19937 rng(9);
    for (int i = 0; i < 3 * kChunk; ++i) win += static_cast<char>(rng() % 64 + 192);
    Put("b-win.txt", win);
    listCharacters_ = true;
    const Snapshot one = Run(1, ParallelLimits{kChunk, 0});
    ASSERT_EQ(one.files.size(), 2u);
    EXPECT_EQ(one.files[0].substr(0, 17), "a-utf8.txt|0||utf");
    CharacterTally expected;
    expected.Add(reference::Utf8Characters(std::vector<std::uint8_t>(utf8.begin(), utf8.end())));
    ByteCounts bytes{};
    CountBytesReference(reinterpret_cast<const std::uint8_t*>(win.data()), win.size(), bytes);
    const CodePage winPage = CodePageNamed(one.files[1].substr(13, 3)).value_or(CodePage::Win);
    expected.Add(SingleByteCharacters(bytes, winPage));
    EXPECT_EQ(one.characters, expected.List());
    for (unsigned jobs : {2u, 4u}) EXPECT_EQ(Run(jobs, ParallelLimits{kChunk, 0}), one) << jobs;
    listCharacters_ = false;
    EXPECT_TRUE(Run(4, ParallelLimits{kChunk, 0}).characters.empty());
}

}  // namespace
}  // namespace tallix
