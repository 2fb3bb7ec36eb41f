#include "core/scanner.h"

#include <vector>

#include "core/byte_histogram.h"
#include "core/detection.h"
#include "core/shares.h"
#include "core/utf8_histogram.h"

namespace tallix {

const char* CodePageName(CodePage page) {
    switch (page) {
        case CodePage::Win:
            return "win";
        case CodePage::Dos:
            return "dos";
        case CodePage::Utf8:
            return "utf8";
    }
    return "";
}

CodePage DetectCodePage(const std::uint8_t* sample, std::size_t size,
                        const ByteCounts& sampleCounts) {
    bool highBytes = false;  // without them the sample is ASCII, never UTF-8 here
    for (int b = 128; b < 256 && !highBytes; ++b) highBytes = sampleCounts[b] != 0;
    if (highBytes && IsUtf8Sample(sample, size)) return CodePage::Utf8;
    return IsDosCounts(sampleCounts) ? CodePage::Dos : CodePage::Win;
}

CodePage DetectCodePage(const std::uint8_t* sample, std::size_t size) {
    ByteCounts counts{};
    CountBytesReference(sample, size < kDetectionSample ? size : kDetectionSample, counts);
    return DetectCodePage(sample, size, counts);
}

namespace {

// Fills buffer[0..want) unless the file ends first; returns the bytes read.
Result<std::size_t> ReadFully(ByteSource& file, std::uint8_t* buffer, std::size_t want) {
    std::size_t have = 0;
    while (have < want) {
        auto n = file.Read(buffer + have, want - have);
        if (!n) return n.status();
        if (*n == 0) break;
        have += *n;
    }
    return have;
}

constexpr const char* kShrank = "the file became shorter while it was being read";

}  // namespace

Result<FileScan> ScanFile(FileSystem& fs, const std::string& path, bool autoCode, CodePage page,
                          ProgressSink* progress) {
    auto opened = fs.OpenForRead(path);
    if (!opened) return opened.status();
    ByteSource& file = **opened;

    FileScan scan;
    const std::int64_t length = file.Length();
    scan.length = length;

    // The block plan: a file over one block has length/10000 + 1 blocks, the last one holding
    // length % 10000 bytes (possibly none); a shorter file is one block.
    const auto blockSize = static_cast<std::int64_t>(kBlockSize);
    const std::int64_t blocks = length > blockSize ? length / blockSize + 1 : 1;
    auto blockLength = [&](std::int64_t i) {
        if (length <= blockSize) return length;
        return i + 1 < blocks ? blockSize : length % blockSize;
    };

    std::vector<std::uint8_t> buffer(kBlockSize);
    const auto firstLength = static_cast<std::size_t>(blockLength(0));
    auto got = ReadFully(file, buffer.data(), firstLength);
    if (!got) return got.status();
    if (*got != firstLength) return Result<FileScan>::Error(kShrank);

    // The first block is exactly the detection sample, so its byte counts serve detection too.
    ByteHistogram histogram;
    bool firstBlockCounted = false;
    if (autoCode) {
        histogram.Add(buffer.data(), firstLength);
        page = DetectCodePage(buffer.data(), firstLength, histogram.Totals());
        firstBlockCounted = page != CodePage::Utf8;
        if (!firstBlockCounted) histogram.Clear();
    }
    scan.page = page;

    if (progress) {
        progress->SetMax(length);
        progress->SetMin(0);
    }
    Utf8Histogram utf8;
    const bool decode = page == CodePage::Utf8;
    std::int64_t position = 1;
    for (std::int64_t i = 0; i < blocks; ++i) {
        const auto want = static_cast<std::size_t>(blockLength(i));
        if (progress) progress->SetValue(position);
        if (i > 0) {
            got = ReadFully(file, buffer.data(), want);
            if (!got) return got.status();
            if (*got != want) return Result<FileScan>::Error(kShrank);
        }
        if (decode) {
            utf8.Add(buffer.data(), want);
        } else if (i > 0 || !firstBlockCounted) {
            histogram.Add(buffer.data(), want);
        }
        position += static_cast<std::int64_t>(want);
    }
    if (progress) progress->SetValue(length);

    scan.counts = SlotCountsOf(decode ? utf8.Totals() : histogram.Totals(), page);
    return scan;
}

SlotCounts SlotCountsOf(const ByteCounts& bytes, CodePage page) {
    // UTF-8 texts are counted as the code page 1251 bytes of their characters.
    const ByteTable& table = TableFor(page != CodePage::Dos);
    SlotCounts counts{};
    for (int b = 0; b < 256; ++b) counts[table[b]] += static_cast<Count>(bytes[b]);
    counts[0] = 0;
    return counts;
}

void StoreFileCounts(StatsState& st, const SlotCounts& counts) {
    st.ClearFileCounts();
    for (int flat = 1; flat < kFlatSlotCount; ++flat) {
        const SlotRef ref = FromFlatIndex(flat);
        st.Cnt(ref.cls, ref.slot) = counts[flat];
    }
}

Status CountFile(StatsState& st, FileSystem& fs, const std::string& PathFile,
                 ProgressSink* progress, std::int64_t* bytesRead) {
    st.ClearFileCounts();
    auto scan =
        ScanFile(fs, PathFile, st.AutoCode, ChosenCodePage(st.Utf8Code, st.WinCode), progress);
    if (!scan) {
        st.FileTotal = 0;  // the per-file counts are cleared, and their total with them
        return scan.status();
    }
    if (st.AutoCode) {
        st.Utf8Code = scan->page == CodePage::Utf8;
        if (!st.Utf8Code) st.WinCode = scan->page == CodePage::Win;
    }
    StoreFileCounts(st, scan->counts);
    CompFile(st);
    if (bytesRead) *bytesRead = scan->length;
    return Status::Ok();
}

}  // namespace tallix
