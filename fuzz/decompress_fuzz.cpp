// Decompression through the library on arbitrary bytes, read as a file and as a stream in
// pieces of any size: it never crashes and both ways agree (the same content, the same warning,
// or both an error). The first byte also picks a compression for the rest of the input, which
// must come back whole from its compressed form, and whole with a warning when bytes follow.
#include <archive.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/fuzz_checks.h"
#include "fuzz/memory_source.h"
#include "platform/decompressing_file_system.h"
#include "tests/support/compress.h"

using namespace tallix;
using tallix::fuzz::Check;
using tallix::fuzz::MemorySource;

namespace {

// Decompressed content past this is not read: a few bytes may stand for gigabytes.
constexpr std::size_t kMaxContent = std::size_t{1} << 22;

// The same bytes as a stream (standard input, a pipe), in pieces of at most `piece` bytes.
class MemoryStream final : public ByteSource {
  public:
    MemoryStream(const std::string& bytes, std::size_t piece)
        : bytes_(bytes), piece_(piece == 0 ? 1 : piece) {}
    std::int64_t Length() const override { return kStreamLength; }
    Result<std::size_t> Read(std::uint8_t* buffer, std::size_t size) override {
        const std::size_t n = std::min({size, piece_, bytes_.size() - at_});
        if (n > 0) std::memcpy(buffer, bytes_.data() + at_, n);
        at_ += n;
        return n;
    }
    Result<std::size_t> ReadAt(std::uint8_t*, std::size_t, std::int64_t) override {
        return Result<std::size_t>::Error("no seeking");
    }

  private:
    const std::string& bytes_;
    std::size_t piece_, at_ = 0;
};

struct Read {
    bool ok = false;
    bool whole = true;  // read to its end, not cut at kMaxContent
    std::string content, warning;
};

Read ReadThrough(std::unique_ptr<ByteSource> source) {
    Read r;
    auto opened = Decompressed(std::move(source));
    if (!opened) return r;
    std::uint8_t buffer[65536];
    for (;;) {
        auto n = (*opened)->Read(buffer, sizeof buffer);
        if (!n) return r;
        if (*n == 0) break;
        r.content.append(reinterpret_cast<const char*>(buffer), *n);
        if (r.content.size() > kMaxContent) {
            r.whole = false;
            break;
        }
    }
    r.ok = true;
    r.warning = (*opened)->Warning();
    return r;
}

Read BothWays(const std::string& bytes, std::size_t piece) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const Read file = ReadThrough(std::make_unique<MemorySource>(data, bytes.size(), piece));
    const Read stream = ReadThrough(std::make_unique<MemoryStream>(bytes, piece));
    Check(file.ok == stream.ok);
    if (file.ok && file.whole && stream.whole) {
        Check(file.content == stream.content);
        Check(file.warning == stream.warning);
    }
    if (file.ok && file.whole && !CompressionOf(data, bytes.size())) {
        Check(file.content == bytes && file.warning.empty());
    }
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t piece = size > 0 ? 1 + data[0] % 64 : 1;
    BothWays(bytes, piece);
    if (size < 2) return 0;

    static constexpr int kFilters[] = {ARCHIVE_FILTER_GZIP, ARCHIVE_FILTER_BZIP2, ARCHIVE_FILTER_XZ,
                                       ARCHIVE_FILTER_ZSTD};
    const int filter = kFilters[data[1] % 4];
    // The rest of the input, split into the content and what follows its compressed form.
    const std::size_t split = 2 + (size - 2) * data[0] / 255;
    const std::string content = bytes.substr(2, split - 2);
    const std::string after = bytes.substr(split);
    const std::string packed = testing::Compress(content, filter);
    if (packed.empty()) return 0;
    const Read plain = BothWays(packed, piece);
    Check(plain.ok && plain.content == content && plain.warning.empty());
    const Read trailing = BothWays(packed + after, piece);
    // Bytes after the data may be taken for more data, damaged data or trailing garbage: the
    // content comes first in full, whatever follows.
    if (trailing.ok && trailing.whole) {
        Check(trailing.content.compare(0, content.size(), content) == 0);
    }
    // A byte that starts no stream of that compression is trailing garbage (but for xz, which
    // refuses it, as the xz tool does).
    if (after.empty() || filter == ARCHIVE_FILTER_XZ) return 0;
    const auto first = static_cast<std::uint8_t>(after[0]);
    const bool mayStartMore = filter == ARCHIVE_FILTER_GZIP    ? first == 0x1F
                              : filter == ARCHIVE_FILTER_BZIP2 ? first == 'B'
                                                               : first == 0x28 || (first >> 4) == 5;
    if (!mayStartMore) {
        Check(trailing.ok && trailing.content == content);
        Check(trailing.warning.starts_with("trailing garbage after the "));
    }
    return 0;
}
