/*
 * Checks file scanning at several levels: the sum of byte counts into table slots, ScanFile and a
 * reused FileScanner over in-memory files, and CountFile, which stores its result in a StatsState.
 * Expected counts come from ReferenceCounts, which classifies one byte at a time, and expected
 * progress from PlanProgress, which is itself first compared with lists written out by hand.
 * MemoryFileSystem supplies the bytes together with faults such as short reads, wrong lengths and
 * read errors, while StreamSource supplies bytes whose number is not known beforehand. The
 * CountFile tests share a fixture that loads the state before the first scan and then watches what
 * a good or failed file leaves in it.
 */
#include "core/scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/code_tables.h"
#include "tests/support/file_bytes.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/progress_log.h"

namespace tallix {
namespace {

using testing::FileFault;
using testing::MemoryFileSystem;
using testing::ProgressLog;

// Slots are 1-based within a class. In the cases below {E, 1} is the letter a in either case, {R,
// 33} is Ё or ё, and {S, 1} is the exclamation mark.
constexpr CharClass R = CharClass::Rus, E = CharClass::Eng, S = CharClass::Sign;

// A given seed yields the same bytes on every platform: the standard fixes the sequence of
// mt19937, and the low eight bits are taken directly, without a distribution whose results may
// differ between libraries.
std::vector<std::uint8_t> RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> v(n);
    for (auto& b : v) b = static_cast<std::uint8_t>(rng() & 0xFF);
    return v;
}

// Looks at each byte alone, so it can stand only for the single-byte pages; `win` false means Dos.
// Each byte raises exactly one counter, so the counters sum to bytes.size().
SlotCounts ReferenceCounts(const std::vector<std::uint8_t>& bytes, bool win) {
    SlotCounts c{};
    for (std::uint8_t b : bytes) {
        // A byte without a class still has to be counted, in slot 0, because the tests compare the
        // arrays whole. Byte 184 is such a byte under Dos but a letter under Win.
        if (auto ref = Classify(b, win ? CodePage::Win : CodePage::Dos)) {
            ++c[FlatIndex(ref->cls, ref->slot)];
        } else {
            ++c[0];  // in none of the classes
        }
    }
    return c;
}

// The progress of the block plan, written out plainly: SetMax, SetMin, the 1-based position
// before each 10000-byte block (a file over one block has length/10000 + 1 of them, the last
// possibly empty), then the length.
std::vector<std::string> PlanProgress(std::int64_t length) {
    std::vector<std::string> calls = {"max " + std::to_string(length), "min 0"};
    // An exact multiple of 10000 above one block gains an empty block: 19999 gives 2 blocks and
    // 20000 gives 3, while 10000 stays at 1.
    const std::int64_t blocks = length > 10000 ? length / 10000 + 1 : 1;
    for (std::int64_t i = 0; i < blocks; ++i) {
        calls.push_back("value " + std::to_string(i * 10000 + 1));
    }
    // This last value may step back by one: for 20000 the position 20001 is followed by 20000.
    calls.push_back("value " + std::to_string(length));
    return calls;
}

// Several byte values can share one slot, as 'A' and 'a' do, so SlotCountsOf has to add counts up
// and not merely move them.
TEST(SlotCountsOfTest, EachByteGoesToItsTablesSlot) {
    // Against the table read byte by byte, for every page, on counts of every size: a few bytes
    // held, all of them, and counts near the top of 64 bits.
    std::mt19937_64 rng(5);
    for (const CodePageInfo& info : kCodePages) {
        for (int round = 0; round < 20; ++round) {
            ByteCounts bytes{};
            for (auto& n : bytes) {
                // Rounds cycle through sparse counts (about one value in eight filled, each under
                // 100), counts under a million, and counts under 2^55. The shift by 9 sets that
                // last bound: even 256 such counts in one slot sum to less than 2^63, so a signed
                // 64-bit sum does not overflow.
                n = round % 3 == 0   ? (rng() % 8 == 0 ? rng() % 100 : 0)
                    : round % 3 == 1 ? rng() % 1000000
                                     : rng() >> 9;
            }
            SlotCounts want{};
            for (int b = 0; b < 256; ++b)
                want[(*info.table)[static_cast<std::size_t>(b)]] += static_cast<Count>(bytes[b]);
            EXPECT_EQ(SlotCountsOf(bytes, info.page), want) << info.name << " round " << round;
        }
    }
}

TEST(ScanFileBlocks, BlockPlanProgressAndCounts) {
    // The blocks as the progress shows them, written out for the short files.
    struct Case {
        std::int64_t length;
        std::vector<std::string> progress;
    };
    // The lengths lie on and around the block edges, where a wrong comparison or rounding would
    // add or lose a position.
    const Case cases[] = {
        {0, {"max 0", "min 0", "value 1", "value 0"}},
        {1, {"max 1", "min 0", "value 1", "value 1"}},
        {9999, {"max 9999", "min 0", "value 1", "value 9999"}},
        {10000, {"max 10000", "min 0", "value 1", "value 10000"}},
        {10001, {"max 10001", "min 0", "value 1", "value 10001", "value 10001"}},
        {19999, {"max 19999", "min 0", "value 1", "value 10001", "value 19999"}},
        // The last block is empty: the position before it is one past Max.
        {20000, {"max 20000", "min 0", "value 1", "value 10001", "value 20001", "value 20000"}},
        {20001, {"max 20001", "min 0", "value 1", "value 10001", "value 20001", "value 20001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("length " + std::to_string(c.length));
        // Later tests use PlanProgress for lengths too long to write out, so it has to agree with
        // the handwritten lists first.
        ASSERT_EQ(PlanProgress(c.length), c.progress);
        const auto bytes = RandomBytes(static_cast<std::size_t>(c.length), 7);
        // Detection is off here, so the page passed in must come back, and the progress must be
        // the same for both pages.
        for (bool win : {true, false}) {
            MemoryFileSystem fs;
            fs.Put("/f", bytes);
            ProgressLog log;
            auto scan = ScanFile(fs, "/f", false, win ? CodePage::Win : CodePage::Dos, &log);
            ASSERT_TRUE(scan.ok()) << scan.error();
            EXPECT_EQ(log.calls, c.progress);
            EXPECT_EQ(scan->length, c.length);
            EXPECT_FALSE(scan->changed);
            EXPECT_EQ(scan->counts, ReferenceCounts(bytes, win));
            EXPECT_EQ(scan->page, win ? CodePage::Win : CodePage::Dos);
        }
    }
}

// One read covers 16 blocks, 16 × 10000 = 160000 bytes, so the lengths start just below, at and
// just above one full read.
TEST(ScanFileBlocks, ReadsAreLargeWhileTheBlocksStay) {
    // Reads take many blocks at once; the blocks, the progress and the detection sample are the
    // same as if every block were read on its own.
    for (std::int64_t length : {159'999, 160'000, 160'001, 170'000, 320'000, 345'678, 1'000'000}) {
        SCOPED_TRACE("length " + std::to_string(length));
        auto bytes = RandomBytes(static_cast<std::size_t>(length), 17);
        // Dos letters only in the first block, Win letters only after it: detection sees the
        // first 10000 bytes and no more, and its table serves the whole file.
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // 0x80 is a letter under Dos and 0xC0 a letter under Win. Under the Dos table 0xC0
            // belongs to no class, so after the first block every high byte must end up in slot 0.
            if (bytes[i] >= 0x80) bytes[i] = i < 10000 ? 0x80 : 0xC0;
        }
        MemoryFileSystem fs;
        fs.Put("/f", bytes);
        std::vector<std::size_t> reads;  // the size every read asks for
        // The hook holds `reads` by reference, so the vector has to be alive whenever the file
        // system is read.
        fs.beforeRead = [&](std::int64_t, std::size_t size) { reads.push_back(size); };
        ProgressLog log;
        // Win is passed as the page while Dos is expected, so a scan that ignored detection and
        // kept the argument would fail.
        auto scan = ScanFile(fs, "/f", true, CodePage::Win, &log);
        ASSERT_TRUE(scan.ok()) << scan.error();
        EXPECT_EQ(scan->page, CodePage::Dos);
        EXPECT_EQ(scan->counts, ReferenceCounts(bytes, false));
        EXPECT_EQ(log.calls, PlanProgress(length));
        ASSERT_FALSE(reads.empty());
        // Rounded up: 160000 bytes need 1 read, 160001 need 2, 345678 need 3 and 1000000 need 7.
        const auto pieces = static_cast<std::size_t>((length + 159'999) / 160'000);
        EXPECT_EQ(reads.size(), pieces) << "one read per 160000 bytes, none more";
        // Only the reads before the last must ask for exactly 160000 bytes; the size the last one
        // asks for is left open.
        for (std::size_t i = 0; i + 1 < reads.size(); ++i) EXPECT_EQ(reads[i], 160'000u);
    }
}

// A read that returns fewer bytes than asked for is not the end of the file. At 333 bytes a read,
// 25003 bytes take at least 76 reads, since 75 × 333 = 24975; a scan that stopped early or read a
// stretch twice would show it in the counts.
TEST(ScanFileBlocks, ShortReadsAreContinuedWithinABlock) {
    const auto bytes = RandomBytes(25003, 11);
    MemoryFileSystem fs;
    fs.Put("/f", bytes, {.maxReadSize = 333});
    // A null sink is allowed and means that no progress is reported.
    auto scan = ScanFile(fs, "/f", false, CodePage::Win, nullptr);
    ASSERT_TRUE(scan.ok()) << scan.error();
    EXPECT_EQ(scan->counts, ReferenceCounts(bytes, true));
}

// 1234567 bytes make seven full reads of 160000 and a shorter one of 114567, so counts have to add
// up over many reads under both tables.
TEST(ScanFileBlocks, ALargeFileCountsLikeTheReference) {
    const auto bytes = RandomBytes(1'234'567, 13);
    MemoryFileSystem fs;
    fs.Put("/f", bytes);
    for (bool win : {true, false}) {
        auto scan = ScanFile(fs, "/f", false, win ? CodePage::Win : CodePage::Dos, nullptr);
        ASSERT_TRUE(scan.ok()) << scan.error();
        EXPECT_EQ(scan->counts, ReferenceCounts(bytes, win));
    }
}

TEST(FileScannerTest, OneScannerOverManyFilesGivesWhatAFreshScanGives) {
    // Kept buffers and counters must carry nothing from one file into the next: files of every
    // code page and block count, detected and chosen, one after another in both directions.
    MemoryFileSystem fs;
    // The repeated text is 14 bytes long. 20000 = 1428 × 14 + 8, and offset 8 is the second byte
    // of ё, so the block boundary at 20000 cuts that letter in two. The loop ends at 25004 bytes,
    // which makes three blocks.
    std::string utf8Long;
    while (utf8Long.size() < 25'000) utf8Long += "\xD0\x9F\xD1\x80\xD0\xB8 \xD1\x91 ok. ";
    // Long files stand next to short or empty ones, so in either direction some short file follows
    // a longer one and would pick up anything left in a buffer.
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files = {
        {"/win-long", RandomBytes(23'456, 3)},
        {"/utf8-short", testing::Bytes("\xD0\x81\xD1\x91 \xD0\xB0z")},
        {"/utf8-long", testing::Bytes(utf8Long)},
        {"/empty", {}},
        {"/dos-short", testing::Bytes("\x80\x81\x82\xA0 abc")},
        {"/one-block", RandomBytes(10'000, 5)},
        {"/win-short", testing::Bytes("\xC0\xC1\xE0 Hello")},
    };
    for (const auto& [path, bytes] : files) fs.Put(path, bytes);
    for (bool forward : {true, false}) {
        // One scanner lives through a whole direction: 7 files × 2 detection settings × 3 pages =
        // 42 scans in a row.
        FileScanner scanner;
        for (std::size_t k = 0; k < files.size(); ++k) {
            const std::string& path = files[forward ? k : files.size() - 1 - k].first;
            for (bool autoCode : {true, false}) {
                for (CodePage page : {CodePage::Win, CodePage::Dos, CodePage::Utf8}) {
                    SCOPED_TRACE(path + (autoCode ? " auto " : " ") + CodePageName(page));
                    // Opened again for each scan, because a scan uses up the source and the next
                    // one has to start at the first byte.
                    auto opened = fs.OpenForRead(path);
                    ASSERT_TRUE(opened.ok());
                    auto reused = scanner.Scan(**opened, autoCode, page, nullptr);
                    auto fresh = ScanFile(fs, path, autoCode, page, nullptr);
                    ASSERT_TRUE(reused.ok() && fresh.ok());
                    EXPECT_EQ(reused->page, fresh->page);
                    EXPECT_EQ(reused->length, fresh->length);
                    EXPECT_EQ(reused->counts, fresh->counts);
                }
            }
        }
    }
}

// Bytes that arrive as a stream of unknown length, in uneven pieces, failing at `failAt`.
class StreamSource final : public ByteSource {
  public:
    // `failAt` is measured in bytes already delivered; the default SIZE_MAX means that the failure
    // never comes.
    StreamSource(std::vector<std::uint8_t> bytes, std::size_t failAt = SIZE_MAX)
        : bytes_(std::move(bytes)), failAt_(failAt) {}
    // A marker takes the place of a size, so the reader can learn where the stream ends only from
    // a read that returns 0.
    std::int64_t Length() const override { return kStreamLength; }
    Result<std::size_t> Read(std::uint8_t* buffer, std::size_t size) override {
        // Checked before anything is copied: the piece that crosses the mark is still delivered,
        // and the call after it fails.
        if (at_ >= failAt_) return Result<std::size_t>::Error("Input/output error");
        // Gives sizes from 1 to 3001 that jump about: the first calls allow 1, then 1 + 7919 %
        // 3001 = 1918, then 834 bytes. The added 1 keeps a piece from being empty, which would
        // look like the end of the stream.
        const std::size_t piece = 1 + (calls_++ * 7919) % 3001;
        // Once all the bytes are out the third term is 0, and the returned 0 tells the reader that
        // the stream is over. at_ never passes bytes_.size(), so the unsigned subtraction cannot
        // wrap.
        const std::size_t n = std::min({size, piece, bytes_.size() - at_});
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), n, buffer);
        at_ += n;
        return n;
    }
    // Fails for every position, so a scan that tried to seek in a stream, for instance to go back
    // after detection, would not succeed.
    Result<std::size_t> ReadAt(std::uint8_t*, std::size_t, std::int64_t) override {
        return Result<std::size_t>::Error("Illegal seek");
    }

  private:
    std::vector<std::uint8_t> bytes_;
    std::size_t failAt_;
    // Both the read position and the number of bytes delivered, which is what failAt_ is compared
    // with.
    std::size_t at_ = 0;
    std::size_t calls_ = 0;
};

TEST(FileScannerTest, AStreamCountsAsTheSameBytesInAFile) {
    std::string utf8Long;
    while (utf8Long.size() < 25'000) utf8Long += "\xD0\x9F\xD1\x80\xD0\xB8 \xD1\x91 ok. ";
    // This file and nulEarly must stay at indexes 6 and 7 of `files`, because the check on
    // `binary` below picks them by index.
    std::vector<std::uint8_t> nulLate(12'000, 'a');
    nulLate[10'000] = 0;  // past the first 10000 bytes: not taken for binary
    std::vector<std::uint8_t> nulEarly = testing::Bytes("text");
    nulEarly.push_back(0);
    const std::vector<std::vector<std::uint8_t>> files = {
        RandomBytes(23'456, 3),
        testing::Bytes(utf8Long),
        {},
        RandomBytes(10'000, 5),
        RandomBytes(20'000, 9),
        testing::Bytes("\x80\x81\x82\xA0 abc"),
        nulLate,
        nulEarly,
    };
    MemoryFileSystem fs;
    FileScanner scanner;
    for (std::size_t k = 0; k < files.size(); ++k) {
        fs.Put("/f", files[k]);
        for (bool autoCode : {true, false}) {
            for (CodePage page : {CodePage::Win, CodePage::Dos, CodePage::Utf8}) {
                SCOPED_TRACE(std::to_string(k) + (autoCode ? " auto " : " ") + CodePageName(page));
                StreamSource stream(files[k]);
                auto streamed = scanner.Scan(stream, autoCode, page, nullptr);
                auto whole = ScanFile(fs, "/f", autoCode, page, nullptr);
                ASSERT_TRUE(streamed.ok() && whole.ok()) << streamed.error();
                EXPECT_EQ(streamed->page, whole->page);
                // The source gave no length, so the result has to report the number of bytes that
                // were really read.
                EXPECT_EQ(streamed->length, static_cast<std::int64_t>(files[k].size()));
                EXPECT_EQ(streamed->counts, whole->counts);
                EXPECT_EQ(streamed->binary, whole->binary);
                // The files before these two only have to be judged alike as a stream and as a
                // file; random bytes may well hold a NUL, so no fixed answer is written for them.
                if (k >= 6) {
                    EXPECT_EQ(whole->binary, k == 7) << "a NUL in the first 10000 bytes";
                }
            }
        }
    }
    // The failure comes after the 10000 bytes that detection uses, so it strikes in the middle of
    // counting. The source's own message must come out.
    StreamSource failing(RandomBytes(30'000, 4), 15'000);
    EXPECT_EQ(scanner.Scan(failing, true, CodePage::Win, nullptr).error(), "Input/output error");
}

TEST(ScanFileSizes, FilesWhoseLengthIsNotTheirSize) {
    // Pseudo files report 0 or a page whatever they hold; a regular file may grow while it is
    // read. The first are counted whole, the second as planned at opening and marked changed.
    struct Case {
        const char* what;
        std::size_t size;  // bytes the file holds
        FileFault fault;
        std::int64_t counted;
        bool changed;
    };
    // A claimed length of 0 or one marked as a hint does not limit the scan: 170000 bytes behind a
    // hint of 4096 are all counted. Any other claimed length is binding: 20000 bytes behind a
    // claim of 15000 count as 15000 and set `changed`.
    const Case cases[] = {
        {"reports 0, holds a little", 2'345, {.claimedLength = 0}, 2'345, false},
        {"reports 0, holds nothing", 0, {.claimedLength = 0}, 0, false},
        {"reports 0, holds several reads", 400'000, {.claimedLength = 0}, 400'000, false},
        {"reports 0, short reads", 25'003, {.claimedLength = 0, .maxReadSize = 333}, 25'003, false},
        {"a page for 5 bytes", 5, {.claimedLength = 4096, .lengthIsHint = true}, 5, false},
        {"a hint above a long content",
         170'000,
         {.claimedLength = 4096, .lengthIsHint = true},
         170'000,
         false},
        {"grew within the last read", 20'000, {.claimedLength = 15'000}, 15'000, true},
        {"grew by one byte", 10'001, {.claimedLength = 10'000}, 10'000, true},
        {"grew at a read's end", 170'000, {.claimedLength = 160'000}, 160'000, true},
        {"grew, short reads", 20'000, {.claimedLength = 15'000, .maxReadSize = 333}, 15'000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bytes = RandomBytes(c.size, 23);
        MemoryFileSystem fs;
        fs.Put("/f", bytes, c.fault);
        ProgressLog log;
        auto scan = ScanFile(fs, "/f", false, CodePage::Win, &log);
        ASSERT_TRUE(scan.ok()) << scan.error();
        EXPECT_EQ(scan->length, c.counted);
        EXPECT_EQ(scan->changed, c.changed);
        // Cuts off what a grown file gained beyond its planned length, so the reference sees only
        // the bytes that should be counted. Where the whole content counts, this changes nothing.
        bytes.resize(static_cast<std::size_t>(c.counted));
        EXPECT_EQ(scan->counts, ReferenceCounts(bytes, true));
        // With an unknown length, Max moves once a second read is needed, so the plain plan holds
        // only up to one read of 160000 bytes.
        if (c.counted <= 160'000) {
            EXPECT_EQ(log.calls, PlanProgress(c.counted));
        }
    }
}

TEST(ScanFileSizes, ProgressOfAFileOfUnknownLengthFollowsWhatWasRead) {
    MemoryFileSystem fs;
    fs.Put("/f", RandomBytes(340'000, 3), {.claimedLength = 0});
    ProgressLog log;
    ASSERT_TRUE(ScanFile(fs, "/f", true, CodePage::Win, &log).ok());
    // Max grows with every read; the values are those of the block plan of 340000 bytes.
    std::vector<std::string> expected = PlanProgress(340'000);
    // The bytes come as 160000, 160000 and 20000, so the first Max is the size of the first read
    // and not the full length.
    expected[0] = "max 160000";
    // Index 2 passes Max and Min, and 16 more pass the blocks of the first read, so the new Max
    // comes just before the value 160001.
    expected.insert(expected.begin() + 2 + 16, "max 320000");
    // Counts on the insertion above having been made: 3 passes Max, Min and the inserted Max, and
    // 32 passes the blocks of two reads. This Max therefore comes just before the value 320001.
    expected.insert(expected.begin() + 3 + 32, "max 340000");
    EXPECT_EQ(log.calls, expected);
}

// GoogleTest builds a new fixture object for each test, so state and files do not pass between
// tests. Within one test all the scans share `st`, which lets a test see what one file leaves for
// the next.
class CountFileTest : public ::testing::Test {
  protected:
    // Tests that do not set codePage.detect rely on detection being on after Load.
    void SetUp() override { st.Load(); }
    Status Scan(const std::string& path, ProgressSink* progress = nullptr) {
        return CountFile(st, fs, path, progress);
    }
    // Adds up the classified slots one by one, from 1, so bytes in no class stay out. It does not
    // use st.fileTotal, which lets the tests check one against the other.
    Count Total() const {
        Count t = 0;
        for (CharClass c : kAllClasses) {
            for (int s = 1; s <= SlotCount(c); ++s) t += st.FileCount(c, s);
        }
        return t;
    }
    StatsState st;
    MemoryFileSystem fs;
};

TEST_F(CountFileTest, SpecificBytesUnderEachTable) {
    struct Case {
        const char* what;
        std::string bytes;
        bool win;
        SlotRef slot;
        Count count;
        // Compared with Total(), so bytes that strayed into a slot other than `slot` would show
        // here.
        Count total;
    };
    // Bytes 184 and 241 appear under both tables because their meaning depends on the page. Under
    // Dos 240 and 241 are the two cases of one letter, so 5 + 3 gives 8 in slot 33.
    const Case cases[] = {
        {"65 and 97, Win", "Aa", true, {E, 1}, 2, 2},
        {"65 and 97, Dos", "Aa", false, {E, 1}, 2, 2},
        {"184 under Win is Ё", "\xB8", true, {R, 33}, 1, 1},
        {"241 under Win is С", "\xF1", true, {R, 18}, 1, 1},
        {"184 under Dos is nothing", "\xB8", false, {R, 33}, 0, 0},
        {"241 under Dos is ё", "\xF1", false, {R, 33}, 1, 1},
        {"five 240 and three 241 under Dos",
         "\xF0\xF0\xF0\xF0\xF0\xF1\xF1\xF1",
         false,
         {R, 33},
         8,
         8},
        {"spaces, tabs and line ends", " \t\r\n  \n\x0B\x0C", true, {S, 1}, 0, 0},
        {"a run of one slot", std::string(12345, '!'), false, {S, 1}, 12345, 12345},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the scan, because with detection off CountFile takes the page from the state.
        st.codePage.detect = false;
        st.codePage.page = c.win ? CodePage::Win : CodePage::Dos;
        fs.Put("/f", c.bytes);
        ASSERT_TRUE(Scan("/f").ok());
        EXPECT_EQ(st.FileCount(c.slot.cls, c.slot.slot), c.count);
        EXPECT_EQ(Total(), c.total);
        EXPECT_EQ(st.fileTotal, c.total) << "RaiseRecords ran";
        EXPECT_EQ(st.codePage.page, c.win ? CodePage::Win : CodePage::Dos)
            << "without detection the menu's page stays";
    }
}

TEST_F(CountFileTest, DetectionDecidesOnTheFirstBlockAndAppliesItToTheWholeFile) {
    // ASCII only: read as Dos, counts as under Win.
    fs.Put("/ascii", "Hello, World! 123");
    ASSERT_TRUE(Scan("/ascii").ok());
    EXPECT_EQ(st.codePage.page, CodePage::Dos);
    EXPECT_EQ(st.FileCount(E, 12), 3);  // l
    // The text has 17 characters, and its two spaces are not counted.
    EXPECT_EQ(st.fileTotal, 15);

    // Win letters after a neutral first block: judged Dos, so byte 192 counts nowhere.
    fs.Put("/late-win", std::string(10000, ' ') + std::string(500, '\xC0'));
    ASSERT_TRUE(Scan("/late-win").ok());
    EXPECT_EQ(st.codePage.page, CodePage::Dos);
    EXPECT_EQ(Total(), 0);

    // The same text follows below in cp866. Both files must fill slots 17 and 33, although they
    // share no byte for these letters.
    fs.Put("/win", std::string("\xCF\xF0\xE8\xE2\xE5\xF2 \xB8"));  // Привет ё
    ASSERT_TRUE(Scan("/win").ok());
    EXPECT_EQ(st.codePage.page, CodePage::Win);
    EXPECT_EQ(st.FileCount(R, 17), 1);  // П
    EXPECT_EQ(st.FileCount(R, 33), 1);  // ё

    fs.Put("/dos", std::string("\x8F\xE0\xA8\xA2\xA5\xE2 \xF1"));  // Привет ё
    ASSERT_TRUE(Scan("/dos").ok());
    EXPECT_EQ(st.codePage.page, CodePage::Dos);
    EXPECT_EQ(st.FileCount(R, 17), 1);
    EXPECT_EQ(st.FileCount(R, 33), 1);
    EXPECT_EQ(fs.Opens()["/dos"], 1) << "a file is opened once, detection included";
}

TEST_F(CountFileTest, ASecondFileLeavesNothingOfTheFirst) {
    st.codePage.detect = false;
    fs.Put("/full", std::string("abc\xC0\xC1!!"));
    fs.Put("/empty", "");
    fs.Put("/other", "z");
    ASSERT_TRUE(Scan("/full").ok());
    // Three Latin letters, two Russian ones and two signs. The sum needs the Win table, since 0xC0
    // and 0xC1 are not letters in cp866; with detection off that is the page Load has left.
    ASSERT_EQ(Total(), 7);
    ProgressLog log;
    ASSERT_TRUE(Scan("/empty", &log).ok());
    EXPECT_EQ(Total(), 0);
    EXPECT_EQ(st.fileTotal, 0);
    // An empty file still gets the complete set of progress calls, with one block at position 1.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"max 0", "min 0", "value 1", "value 0"}));
    ASSERT_TRUE(Scan("/other").ok());
    EXPECT_EQ(Total(), 1);
    EXPECT_EQ(st.FileCount(E, 26), 1);
}

TEST_F(CountFileTest, AFailedFileLeavesClearedCountsAndNoRecord) {
    const std::string text = std::string(30000, 'a');
    struct Case {
        const char* what;
        FileFault fault;
        bool refuse;
        std::string error;
    };
    // The text holds 30000 bytes, so a claimed length of 30001 promises one byte too many; its end
    // comes early and gives the same error as a file that shrinks.
    const Case cases[] = {
        {"missing", {}, false, "No such file or directory"},
        {"denied", {}, true, "Permission denied"},
        {"read error in the first block", {.failReadAt = 10}, false, "Input/output error"},
        {"read error part-way",
         {.failReadAt = 15000, .readError = "Stale file handle"},
         false,
         "Stale file handle"},
        {"shrinks in the last block",
         {.shrinkTo = 25000},
         false,
         "the file became shorter while it was being read"},
        {"shrinks in the first block",
         {.shrinkTo = 10},
         false,
         "the file became shorter while it was being read"},
        {"shorter than it says",
         {.claimedLength = 30001},
         false,
         "the file became shorter while it was being read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts again with Load and one good file, whose record and page are what has
        // to survive the failure.
        st.Load();
        st.curFileName = "good.txt";
        // The byte 0xC0 makes detection answer Win, and the four b's set a record in slot 2 of E.
        fs.Put("/good", "bbbb\xC0");
        ASSERT_TRUE(Scan("/good").ok());
        ASSERT_EQ(st.codePage.page, CodePage::Win);
        ASSERT_EQ(st.RecordFile(E, 2), "good.txt");
        const float engTop = st.RecordShare(E, 2);

        // `what` also names the file, so each case has a path of its own; the one for "missing" is
        // never put.
        const std::string path = std::string("/bad-") + c.what;
        if (c.refuse) {
            fs.Refuse(path, c.error);
        } else if (std::string(c.what) != "missing") {
            fs.Put(path, text, c.fault);
        }
        st.curFileName = "bad.txt";
        const Status status = Scan(path);
        EXPECT_FALSE(status.ok());
        EXPECT_EQ(status.error(), c.error);
        // Neither the good file's 5 characters nor the bytes read before the error may remain in
        // the counts.
        EXPECT_EQ(Total(), 0);
        EXPECT_EQ(st.fileTotal, 0);
        EXPECT_EQ(st.codePage.page, CodePage::Win) << "the failed file's table is not stored";
        // The bad text consists of a's alone and the good file has none, so a share in slot 1
        // could only have come from the failed file.
        EXPECT_EQ(st.RecordShare(E, 1), 0.0f) << "no record raised";
        EXPECT_EQ(st.RecordShare(E, 2), engTop);
        EXPECT_EQ(st.RecordFile(E, 2), "good.txt");
    }
}

TEST_F(CountFileTest, ReportsTheLengthRead) {
    fs.Put("/f", std::string(12345, 'x'));
    // No file has the length -1, so the check shows that CountFile really wrote the value. The
    // parameter is optional, and the fixture's Scan leaves it out.
    std::int64_t length = -1;
    ASSERT_TRUE(CountFile(st, fs, "/f", nullptr, &length).ok());
    EXPECT_EQ(length, 12345);
}

}  // namespace
}  // namespace tallix
