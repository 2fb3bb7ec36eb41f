/*
 * Runs compressed, plain and damaged bytes through DecompressingFileSystem and Decompressed, and
 * checks the content, warning or error that comes out. The fixture puts inputs into a temporary
 * folder and opens them through a wrapper around the POSIX file system, while MemoryStream offers
 * bytes as a stream that cannot seek. ReadBoth takes one file both ways and expects the same
 * outcome. FileScanner then shows that page detection, counts, length and warnings come through
 * decompression as well. Reading uses a source up, so a check that needs a second pass opens the
 * file again.
 */
#include <archive.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/scanner.h"
#include "platform/decompressing_file_system.h"
#include "platform/posix_file_system.h"
#include "tests/support/compress.h"
#include "tests/support/temp_folder.h"

namespace tallix {
namespace {

namespace fs = std::filesystem;

using testing::Compress;

// A stream over bytes in memory, as standard input would be.
class MemoryStream final : public ByteSource {
  public:
    explicit MemoryStream(std::string bytes) : bytes_(std::move(bytes)) {}
    std::int64_t Length() const override { return kStreamLength; }
    // Hands out at most 7 bytes a call, however large the buffer, so callers must cope with short
    // reads: 16 bytes arrive as 7, 7 and 2, and then 0 marks the end. The count never exceeds what
    // is left, so reading on after the end keeps returning 0.
    Result<std::size_t> Read(std::uint8_t* buffer, std::size_t size) override {
        const std::size_t n = std::min<std::size_t>({size, bytes_.size() - at_, 7});
        std::memcpy(buffer, bytes_.data() + at_, n);
        at_ += n;
        return n;
    }
    // Bytes can be had only in order through Read; a decoder that tried to jump would get this
    // error instead of data.
    Result<std::size_t> ReadAt(std::uint8_t*, std::size_t, std::int64_t) override {
        return Result<std::size_t>::Error("no seeking");
    }

  private:
    std::string bytes_;
    std::size_t at_ = 0;
};

// Reads until a call returns 0, since a short read does not mean the end. A failure part way drops
// what was gathered and returns only the error.
Result<std::string> ReadAll(ByteSource& source) {
    std::string out;
    std::uint8_t buf[4096];
    for (;;) {
        auto n = source.Read(buf, sizeof buf);
        if (!n) return n.status();
        if (*n == 0) return out;
        out.append(reinterpret_cast<const char*>(buf), *n);
    }
}

class DecompressTest : public ::testing::Test {
  public:
    // Public, unlike the members below, because ReadBoth is a free function and cannot reach
    // protected ones. It does not disturb the namespace alias of the same name: lookup before "::"
    // ignores functions.
    DecompressingFileSystem& fs() { return fs_; }

  protected:
    void SetUp() override {
        dir_ = temp_.Make("tallix-decompress");
        ASSERT_FALSE(dir_.empty());
    }
    // The unnamed stream is destroyed at the end of its statement, so the bytes are flushed and
    // the file is closed before the path is returned. A name used again, as "trailing" and
    // "damaged" are, replaces the earlier content.
    std::string Put(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return (dir_ / name).string();
    }
    testing::TempFolder temp_;
    fs::path dir_;
    PosixFileSystem posix_;
    // Built from posix_, so it must stay declared after it: members are initialised in the order
    // of declaration.
    DecompressingFileSystem fs_{posix_};
};

// Several blocks of cp866 text, so that detection and block boundaries come into play.
std::string DosText() {
    std::string line = "\x8F\xE0\xA8\xA2\xA5\xE2, \xAC\xA8\xE0! Hello, world.\r\n";
    // Whole lines of 28 bytes are added until the size reaches 40000, which gives 1429 lines or
    // 40012 bytes; no line is cut.
    std::string text;
    while (text.size() < 40000) text += line;
    return text;
}

TEST_F(DecompressTest, EachCompressionReadsAsItsContentWhateverTheName) {
    const std::string text = DosText();
    const std::string plain = Put("plain.txt", text);
    FileScanner scanner;
    auto direct = posix_.OpenForRead(plain);
    ASSERT_TRUE(direct.ok());
    // The plain file's scan is the yardstick for the compressed ones. Win is passed in and Dos
    // must come back, so the result has to come from the bytes and not from the argument.
    auto expected = scanner.Scan(**direct, true, CodePage::Win, nullptr);
    ASSERT_TRUE(expected.ok());
    ASSERT_EQ(expected->page, CodePage::Dos);

    struct Case {
        int filter;
        const char* kind;
    };
    for (const Case c : {Case{ARCHIVE_FILTER_GZIP, "gzip"}, Case{ARCHIVE_FILTER_BZIP2, "bzip2"},
                         Case{ARCHIVE_FILTER_XZ, "xz"}, Case{ARCHIVE_FILTER_ZSTD, "zstd"}}) {
        const std::string packed = Compress(text, c.filter);
        ASSERT_STREQ(
            CompressionOf(reinterpret_cast<const std::uint8_t*>(packed.data()), packed.size()),
            c.kind);
        // The name ends in ".txt" for each kind, so nothing but the content can reveal the
        // compression.
        const std::string path = Put(std::string("named-") + c.kind + ".txt", packed);
        auto opened = fs_.OpenForRead(path);
        ASSERT_TRUE(opened.ok()) << c.kind << ": " << opened.error();
        // The unpacked size is not known on opening, so the source reports itself as a stream; the
        // scan further down finds the real length by reading.
        EXPECT_EQ((*opened)->Length(), kStreamLength);
        auto scan = scanner.Scan(**opened, true, CodePage::Win, nullptr);
        ASSERT_TRUE(scan.ok()) << c.kind << ": " << scan.error();
        EXPECT_EQ(scan->page, CodePage::Dos) << c.kind;
        EXPECT_EQ(scan->length, static_cast<std::int64_t>(text.size())) << c.kind;
        EXPECT_EQ(scan->counts, expected->counts) << c.kind;
        EXPECT_FALSE(scan->binary) << c.kind;

        // The same through a stream, which is peeked at and given back whole.
        auto streamed = Decompressed(std::make_unique<MemoryStream>(packed));
        ASSERT_TRUE(streamed.ok()) << streamed.error();
        auto content = ReadAll(**streamed);
        ASSERT_TRUE(content.ok()) << content.error();
        EXPECT_EQ(*content, text) << c.kind;
    }
}

TEST_F(DecompressTest, OtherFilesReadAsTheyAre) {
    // The name suggests gzip and the two bytes are the start of bzip2's "BZh", yet neither may
    // trigger decompression.
    const std::string path = Put("a.gz", "BZ");  // shorter than any signature
    auto opened = fs_.OpenForRead(path);
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ((*opened)->Length(), 2) << "a file of known length stays one";
    EXPECT_EQ(*ReadAll(**opened), "BZ");
    auto empty = fs_.OpenForRead(Put("empty", ""));
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(*ReadAll(**empty), "");
    // The bytes looked at to recognise a compression must come back in front of the rest, also
    // when the stream ends during that look or holds nothing.
    for (const std::string& bytes : {std::string(), std::string("x"), std::string("plain text")}) {
        auto streamed = Decompressed(std::make_unique<MemoryStream>(bytes));
        ASSERT_TRUE(streamed.ok());
        EXPECT_EQ(*ReadAll(**streamed), bytes);
    }
    EXPECT_EQ(fs_.OpenForRead((dir_ / "missing").string()).error(), "No such file or directory");
}

struct Kind {
    int filter;
    const char* name;
};
// The names are compared with the text of warnings too, so they must match the wording of the code
// under test.
constexpr Kind kKinds[] = {{ARCHIVE_FILTER_GZIP, "gzip"},
                           {ARCHIVE_FILTER_BZIP2, "bzip2"},
                           {ARCHIVE_FILTER_XZ, "xz"},
                           {ARCHIVE_FILTER_ZSTD, "zstd"}};

// What a file of these bytes reads as, through a file and through a stream, with its source's
// warning; both ways must agree.
struct Read {
    Result<std::string> content;
    std::string warning;
};
// Differences between the two ways are recorded with EXPECT, so the caller still gets the file's
// result and can go on checking it. A file that fails to open returns at once, without trying the
// stream.
Read ReadBoth(DecompressTest& t, const std::string& path) {
    auto opened = t.fs().OpenForRead(path);
    if (!opened) return {opened.status(), {}};
    // Braced initialisers run from left to right, so the content is read to its end before the
    // warning is asked for. That order matters, as trailing bytes come after all the content.
    Read file{ReadAll(**opened), (*opened)->Warning()};
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    auto streamed = Decompressed(std::make_unique<MemoryStream>(bytes));
    Read stream{streamed ? ReadAll(**streamed) : Result<std::string>(streamed.status()),
                streamed ? (*streamed)->Warning() : std::string()};
    EXPECT_EQ(file.content.ok(), stream.content.ok()) << path;
    if (file.content && stream.content) {
        EXPECT_EQ(*file.content, *stream.content) << path;
    }
    EXPECT_EQ(file.warning, stream.warning) << path;
    return file;
}

// As zcat does: a compressed file inside a compressed file is the content, not read through
// (a few bytes would otherwise stand for gigabytes).
TEST_F(DecompressTest, OneLayerIsUnwrapped) {
    for (const Kind k : kKinds) {
        const std::string inner = Compress("text", k.filter);
        const std::string path = Put(std::string("twice-") + k.name, Compress(inner, k.filter));
        const Read r = ReadBoth(*this, path);
        ASSERT_TRUE(r.content.ok()) << k.name << ": " << r.content.error();
        // The expected result is the inner compressed bytes, not "text".
        EXPECT_EQ(*r.content, inner) << k.name;
    }
}

TEST_F(DecompressTest, EmptyContentIsAnEmptyText) {
    FileScanner scanner;
    for (const Kind k : kKinds) {
        const std::string packed = Compress("", k.filter);
        // Even empty content has a header around it when packed; a file of zero bytes would test
        // the plain path instead.
        ASSERT_FALSE(packed.empty()) << k.name;
        const std::string path = Put(std::string("empty-") + k.name, packed);
        const Read r = ReadBoth(*this, path);
        ASSERT_TRUE(r.content.ok()) << k.name << ": " << r.content.error();
        EXPECT_EQ(*r.content, "") << k.name;
        EXPECT_EQ(r.warning, "") << k.name;
        auto opened = fs_.OpenForRead(path);
        ASSERT_TRUE(opened.ok());
        auto scan = scanner.Scan(**opened, true, CodePage::Win, nullptr);
        ASSERT_TRUE(scan.ok()) << k.name << ": " << scan.error();
        EXPECT_EQ(scan->length, 0) << k.name;
    }
}

// As gzip does: what follows the compressed data is left out with a warning, and the content
// before it counts in full (zstd's decoder, left to itself, refuses the file). xz refuses such
// a file, as the xz tool does.
TEST_F(DecompressTest, TrailingGarbageIsLeftOutWithAWarning) {
    std::string noise;  // incompressible: zstd stores it in raw blocks
    for (std::uint32_t x = 1; noise.size() < 300'000;) {
        // Unsigned arithmetic wraps, and the seed is fixed, so each run makes the same bytes. The
        // first step gives 1103527590, whose top byte is 65, the letter A.
        x = x * 1103515245u + 12345u;
        noise += static_cast<char>(x >> 24);
    }
    struct Case {
        std::string text, after;
    };
    const Case cases[] = {
        {"text", "garbage"},
        {"text", "ab"},  // shorter than a zstd frame's magic number
        {"text", std::string(3, '\0')},
        {DosText(), "garbage"},
        {noise, "more"},
        {"text", "\x28\xB5\x2F\xFD"},  // the start of a frame, but no more
    };
    FileScanner scanner;
    for (const Kind k : kKinds) {
        for (const Case& c : cases) {
            const std::string label = std::string(k.name) + " of " + std::to_string(c.text.size()) +
                                      " bytes + " + std::to_string(c.after.size());
            const std::string path = Put("trailing", Compress(c.text, k.filter) + c.after);
            const Read r = ReadBoth(*this, path);
            if (k.filter == ARCHIVE_FILTER_XZ) {
                EXPECT_FALSE(r.content.ok()) << label;
                continue;
            }
            // The size alone would not single out this case, because "more" has four bytes too.
            // For gzip and bzip2 the same four bytes are ordinary garbage and go on to the checks
            // below.
            if (k.filter == ARCHIVE_FILTER_ZSTD && c.after.size() == 4 && c.after[0] == '\x28') {
                EXPECT_FALSE(r.content.ok()) << label << ": a frame cut short";
                continue;
            }
            ASSERT_TRUE(r.content.ok()) << label << ": " << r.content.error();
            EXPECT_EQ(r.content->size(), c.text.size()) << label;
            // Comparing inside EXPECT_TRUE keeps a failure from printing both texts, which can be
            // 300,000 bytes long.
            EXPECT_TRUE(*r.content == c.text) << label;
            EXPECT_EQ(r.warning,
                      std::string("trailing garbage after the ") + k.name + " data ignored")
                << label;
            // The scan carries the warning, for the run to record.
            auto opened = fs_.OpenForRead(path);
            ASSERT_TRUE(opened.ok());
            auto scan = scanner.Scan(**opened, true, CodePage::Win, nullptr);
            ASSERT_TRUE(scan.ok()) << label;
            EXPECT_EQ(scan->warning, r.warning) << label;
        }
        // Data after data is no garbage: concatenated streams are one content.
        const Read two =
            ReadBoth(*this, Put("two", Compress("one ", k.filter) + Compress("two", k.filter)));
        ASSERT_TRUE(two.content.ok()) << k.name << ": " << two.content.error();
        EXPECT_EQ(*two.content, "one two") << k.name;
        EXPECT_EQ(two.warning, "") << k.name;
    }
    // Nor is a skippable zstd frame (magic 0x184D2A5?, a little-endian length, that many bytes).
    const std::string skippable("\x5A\x2A\x4D\x18\x03\0\0\0abc", 11);
    // The length of 11 given above counts 4 bytes of magic, 4 of length and 3 of payload. Without
    // it the string would end at the first zero byte, after 5.
    const Read skipped =
        ReadBoth(*this, Put("skippable", Compress("one ", ARCHIVE_FILTER_ZSTD) + skippable +
                                             Compress("two", ARCHIVE_FILTER_ZSTD)));
    ASSERT_TRUE(skipped.content.ok()) << skipped.content.error();
    EXPECT_EQ(*skipped.content, "one two");
    EXPECT_EQ(skipped.warning, "");
    // A frame with a content checksum, as the zstd tool writes "text" by default.
    const std::string checked("\x28\xB5\x2F\xFD\x04\x58\x21\0\0text\x52\xAF\xCC\x88", 17);
    // The checksum belongs to the frame and must not be taken for garbage: alone the frame gives
    // no warning, and with real garbage behind it the text is still complete.
    for (const std::string& after : {std::string(), std::string("garbage")}) {
        const Read r = ReadBoth(*this, Put("checked", checked + after));
        ASSERT_TRUE(r.content.ok()) << r.content.error();
        EXPECT_EQ(*r.content, "text");
        EXPECT_EQ(r.warning.empty(), after.empty());
    }
}

TEST_F(DecompressTest, DamagedDataIsAnErrorThatNamesTheCompression) {
    const std::string text = DosText();
    const std::string gz = Compress(text, ARCHIVE_FILTER_GZIP);
    const std::string zst = Compress(text, ARCHIVE_FILTER_ZSTD);
    std::string flipped = Compress(text, ARCHIVE_FILTER_XZ);
    // XOR with a nonzero value is certain to change the byte, and the size stays the same, so this
    // is damage inside the data and not a cut.
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x55);
    struct Case {
        std::string bytes;
        const char* prefix;
    };
    const Case cases[] = {
        {gz.substr(0, gz.size() / 2), "cannot decompress the gzip data: "},    // cut short
        {zst.substr(0, zst.size() - 9), "cannot decompress the zstd data: "},  // cut short
        {flipped, "cannot decompress the xz data: "},
        {std::string("\x1F\x8B") + "not really gzip", "cannot decompress the gzip data: "},
        {"BZh9 and then nothing like bzip2", "cannot decompress the bzip2 data: "},
    };
    FileScanner scanner;
    for (const Case& c : cases) {
        auto opened = fs_.OpenForRead(Put("damaged", c.bytes));
        Status s = opened.status();
        // Damage may show on opening or only once the data is read, so the scan's status replaces
        // the first one when opening succeeded.
        if (opened) s = scanner.Scan(**opened, true, CodePage::Win, nullptr).status();
        ASSERT_FALSE(s.ok()) << c.prefix;
        // Searching backwards from position 0 can match only at the very start, so this tests that
        // the error begins with the prefix.
        EXPECT_EQ(s.error().rfind(c.prefix, 0), 0u) << s.error();
        EXPECT_GT(s.error().size(), std::string(c.prefix).size()) << "and says why";
    }
}

}  // namespace
}  // namespace tallix
