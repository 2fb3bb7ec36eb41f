#include "core/scanner.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/byte_histogram.h"
#include "core/detection.h"
#include "core/reading_plausibility.h"
#include "core/records.h"
#include "core/utf8_histogram.h"

namespace tallix {

CodePage DetectCodePage(const std::uint8_t* sample, std::size_t size,
                        const ByteCounts& sampleCounts) {
    bool highBytes = false;  // without them the sample is ASCII: Dos by the written rule
    for (int b = 128; b < 256 && !highBytes; ++b) highBytes = sampleCounts[b] != 0;
    if (!highBytes) return CodePage::Dos;
    CodePage singleByte = IsDosCounts(sampleCounts) ? CodePage::Dos : CodePage::Win;
    if (Koi8ReadingWins(sample, size, sampleCounts)) singleByte = CodePage::Koi8r;
    const HighByteTable& shape = singleByte == CodePage::Dos     ? kDosHighBytes
                                 : singleByte == CodePage::Koi8r ? kKoi8HighBytes
                                                                 : kWinHighBytes;
    if (IsUtf8Sample(sample, size) && Utf8ReadingWins(sample, size, sampleCounts, shape))
        return CodePage::Utf8;
    return singleByte;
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
    FileScanner scanner;
    return scanner.Scan(**opened, autoCode, page, progress);
}

FileScanner::FileScanner() : buffer_(kBlockSize) {}

FileScanner::~FileScanner() = default;

Result<FileScan> FileScanner::ScanStream(ByteSource& file, bool autoCode, CodePage page) {
    FileScan scan;
    std::uint8_t* const buffer = buffer_.data();
    if (StopRequested(stop_)) return Result<FileScan>::Error(kStoppedText);
    auto got = ReadFully(file, buffer, kBlockSize);
    if (!got) return got.status();
    std::size_t have = *got;
    scan.binary = std::memchr(buffer, 0, have) != nullptr;
    if (autoCode) page = DetectCodePage(buffer, have);
    scan.page = page;
    const bool decode = page == CodePage::Utf8;
    if (decode) {
        if (!utf8_) utf8_ = std::make_unique<Utf8Histogram>();
        utf8_->Clear();
    }
    bytes_.Clear();
    while (have > 0) {
        if (decode) {
            utf8_->Add(buffer, have);
        } else {
            bytes_.Add(buffer, have);
        }
        scan.length += static_cast<std::int64_t>(have);
        if (have < kBlockSize) break;
        if (StopRequested(stop_)) return Result<FileScan>::Error(kStoppedText);
        got = ReadFully(file, buffer, kBlockSize);
        if (!got) return got.status();
        have = *got;
    }
    scan.counts = SlotCountsOf(decode ? utf8_->Totals() : bytes_.Totals(), page);
    return scan;
}

Result<FileScan> FileScanner::Scan(ByteSource& file, bool autoCode, CodePage page,
                                   ProgressSink* progress) {
    if (file.Length() == kStreamLength) return ScanStream(file, autoCode, page);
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

    if (StopRequested(stop_)) return Result<FileScan>::Error(kStoppedText);
    std::uint8_t* const buffer = buffer_.data();
    const auto firstLength = static_cast<std::size_t>(blockLength(0));
    auto got = ReadFully(file, buffer, firstLength);
    if (!got) return got.status();
    if (*got != firstLength) return Result<FileScan>::Error(kShrank);
    scan.binary = std::memchr(buffer, 0, firstLength) != nullptr;

    // The first block is exactly the detection sample, so its byte counts serve detection too.
    bytes_.Clear();
    bool firstBlockCounted = false;
    ByteCounts firstBlock;  // the totals after the first block, when that was counted
    if (autoCode) {
        bytes_.Add(buffer, firstLength);
        firstBlock = bytes_.Totals();
        page = DetectCodePage(buffer, firstLength, firstBlock);
        firstBlockCounted = page != CodePage::Utf8;
    }
    scan.page = page;
    const bool decode = page == CodePage::Utf8;
    if (decode) {
        if (!utf8_) utf8_ = std::make_unique<Utf8Histogram>();
        utf8_->Clear();
    }

    if (progress) {
        progress->SetMax(length);
        progress->SetMin(0);
    }
    std::int64_t position = 1;
    for (std::int64_t i = 0; i < blocks; ++i) {
        const auto want = static_cast<std::size_t>(blockLength(i));
        if (progress) progress->SetValue(position);
        if (i > 0) {
            if (StopRequested(stop_)) return Result<FileScan>::Error(kStoppedText);
            got = ReadFully(file, buffer, want);
            if (!got) return got.status();
            if (*got != want) return Result<FileScan>::Error(kShrank);
        }
        if (decode) {
            utf8_->Add(buffer, want);
        } else if (i > 0 || !firstBlockCounted) {
            bytes_.Add(buffer, want);
        }
        position += static_cast<std::int64_t>(want);
    }
    if (progress) progress->SetValue(length);

    if (decode) {
        scan.counts = SlotCountsOf(utf8_->Totals(), page);
    } else if (firstBlockCounted && blocks == 1) {
        scan.counts = SlotCountsOf(firstBlock, page);  // a one-block file: nothing was added since
    } else {
        scan.counts = SlotCountsOf(bytes_.Totals(), page);
    }
    return scan;
}

SlotCounts SlotCountsOf(const ByteCounts& bytes, CodePage page) {
    const ByteTable& table = TableFor(page);
    SlotCounts counts{};
    // Slot 0 (not counted) is skipped rather than summed: the many bytes that land there would
    // make one long chain of additions to the same place.
    for (int b = 0; b < 256; ++b) {
        if (const std::uint8_t slot = table[b]) counts[slot] += static_cast<Count>(bytes[b]);
    }
    return counts;
}

Status ApplyScan(StatsState& st, Result<FileScan> scan, std::int64_t* bytesRead) {
    if (!scan) {
        st.ClearFileCounts();
        st.fileTotal = 0;  // the file counts are cleared, and their total with them
        return scan.status();
    }
    st.codePage.Settle(scan->page);
    TakeFileCounts(st, scan->counts);
    if (bytesRead) *bytesRead = scan->length;
    return Status::Ok();
}

Result<FileScan> ScanListed(FileSystem& fs, FileScanner& scanner, const CodePageChoice& choice,
                            const FolderEntry& entry, ProgressSink* progress) {
    auto opened = fs.OpenListed(entry);
    if (!opened) return opened.status();
    auto scan = scanner.Scan(**opened, choice.detect, choice.page, progress);
    if (scan) scan->identity = (*opened)->Identity();
    return scan;
}

Status CountFile(StatsState& st, FileScanner& scanner, Result<std::unique_ptr<ByteSource>> opened,
                 ProgressSink* progress, std::int64_t* bytesRead) {
    if (!opened) return ApplyScan(st, opened.status(), bytesRead);
    return ApplyScan(st, scanner.Scan(**opened, st.codePage.detect, st.codePage.page, progress),
                     bytesRead);
}

Status CountFile(StatsState& st, FileSystem& fs, const std::string& PathFile,
                 ProgressSink* progress, std::int64_t* bytesRead) {
    FileScanner scanner;
    return CountFile(st, scanner, fs.OpenForRead(PathFile), progress, bytesRead);
}

}  // namespace tallix
