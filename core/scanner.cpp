#include "core/scanner.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/detection.h"
#include "core/read_exactly.h"
#include "core/reading_choice.h"
#include "core/records.h"

namespace tallix {

CodePage DetectCodePage(const std::uint8_t* sample, std::size_t size,
                        const ByteCounts& sampleCounts) {
    return ChooseReading(sample, size, sampleCounts).page;
}

CodePage DetectCodePage(const std::uint8_t* sample, std::size_t size) {
    ByteCounts counts{};
    CountBytesReference(sample, size < kDetectionSample ? size : kDetectionSample, counts);
    return DetectCodePage(sample, size, counts);
}

Result<FileScan> ScanFile(FileSystem& fs, const std::string& path, bool autoCode, CodePage page,
                          ProgressSink* progress) {
    auto opened = fs.OpenForRead(path);
    if (!opened) return opened.status();
    FileScanner scanner;
    return scanner.Scan(**opened, autoCode, page, progress);
}

// One byte more than a read asks for: room for the check that the file did not grow.
FileScanner::FileScanner() : buffer_(kReadSize + 1) {}

FileScanner::~FileScanner() = default;

Result<FileScan> FileScanner::Scan(ByteSource& file, bool autoCode, CodePage page,
                                   ProgressSink* progress) {
    FileScan scan;
    // Pseudo files and some file systems report 0 whatever they hold: a length of 0 is no plan.
    // A stream is read to its end too, without progress.
    const bool planned = file.LengthIsExact() && file.Length() > 0;
    if (file.Length() == kStreamLength) progress = nullptr;
    const std::int64_t length = planned ? file.Length() : 0;
    std::uint8_t* const buffer = buffer_.data();
    std::int64_t done = 0;  // bytes before the piece in the buffer
    bool ended = false;     // the piece in the buffer is the file's last

    // Reads the next piece of whole blocks into the buffer; 0 at the end of the file.
    auto readPiece = [&]() -> Result<std::size_t> {
        if (ended) return std::size_t{0};
        if (StopRequested(stop_)) return Status::Error(kStoppedText);
        if (planned) {
            const auto want = static_cast<std::size_t>(
                std::min<std::int64_t>(length - done, static_cast<std::int64_t>(kReadSize)));
            ended = done + static_cast<std::int64_t>(want) == length;
            Status s = ReadExactly(file, buffer, want, ended ? &scan.changed : nullptr);
            if (!s) return s;
            return want;
        }
        auto got = ReadUpTo(file, buffer, kReadSize);
        if (got && *got < kReadSize) ended = true;
        return got;
    };

    auto got = readPiece();
    if (!got) return got.status();
    std::size_t size = *got;
    // The first block is exactly the detection sample.
    const std::size_t sampleSize = std::min(size, kBlockSize);
    loop_.ListCharacters(listCharacters_);
    const FirstBlock first = loop_.BeginFile(buffer, sampleSize, autoCode, page);
    scan.page = first.page;
    scan.binary = first.binary;
    scan.evidence = first.evidence;
    std::size_t counted = sampleSize;  // bytes of the piece in the buffer counted already

    std::int64_t shownMax = planned ? length : static_cast<std::int64_t>(size);
    if (progress) {
        progress->SetMax(shownMax);
        progress->SetMin(0);
    }
    while (size > 0) {
        const auto end = done + static_cast<std::int64_t>(size);
        if (progress) {
            if (end > shownMax) progress->SetMax(shownMax = end);
            for (std::size_t at = 0; at < size; at += kBlockSize) {
                progress->SetValue(done + static_cast<std::int64_t>(at) + 1);
            }
        }
        loop_.Add(buffer + counted, size - counted);
        done = end;
        counted = 0;
        got = readPiece();
        if (!got) return got.status();
        size = *got;
    }
    scan.length = done;
    scan.warning = file.Warning();
    if (progress) {
        // A file over one block whose length is a multiple of it ends with an empty block; an
        // empty file is one empty block.
        const auto block = static_cast<std::int64_t>(kBlockSize);
        if (done == 0 || (done > block && done % block == 0)) progress->SetValue(done + 1);
        progress->SetValue(done);
    }
    loop_.EndRange(nullptr, 0);
    scan.counts = loop_.Slots();
    scan.ngrams = loop_.TakeNgrams();
    scan.characters = loop_.Characters();
    return scan;
}

Status ApplyScan(StatsState& st, Result<FileScan> scan, std::int64_t* bytesRead) {
    if (!scan) {
        st.ClearFileCounts();
        st.fileTotal = 0;  // the file counts are cleared, and their total with them
        return scan.status();
    }
    st.codePage.Settle(scan->page);
    TakeFileCounts(st, scan->counts);
    if (!scan->ngrams.empty()) st.ngrams.Add(scan->ngrams);
    if (bytesRead) *bytesRead = scan->length;
    return Status::Ok();
}

Result<FileScan> ScanListed(FileSystem& fs, FileScanner& scanner, const CodePageChoice& choice,
                            const FolderEntry& entry, ProgressSink* progress) {
    auto opened = fs.OpenListed(entry);
    if (!opened) return opened.status();
    scanner.ListCharacters(choice.listCharacters);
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
