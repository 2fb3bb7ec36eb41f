#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/aligned_buffer.h"
#include "core/byte_histogram.h"
#include "core/character_tally.h"
#include "core/code_page.h"
#include "core/code_tables.h"
#include "core/count_loop.h"
#include "core/file_system.h"
#include "core/ngrams.h"
#include "core/progress.h"
#include "core/reading_choice.h"
#include "core/result.h"
#include "core/stats_state.h"
#include "core/stop_flag.h"

namespace tallix {

/// The code page detection settles on from a file's first bytes: ChooseReading's page.
CodePage DetectCodePage(const std::uint8_t* sample, std::size_t size);
/// The same, given the byte counts of the sample's first min(size, 10000) bytes.
CodePage DetectCodePage(const std::uint8_t* sample, std::size_t size,
                        const ByteCounts& sampleCounts);

/// The result of reading one whole file.
struct FileScan {
    SlotCounts counts{};  ///< slot 0: the characters in none of the classes (see SlotCountsOf)
    CodePage page = CodePage::Win;
    std::int64_t length = 0;  ///< bytes read and counted
    bool binary = false;      ///< a NUL byte among the first 10000: probably not a text
    /// The file read, when its source knows it (set by whoever opened the file, not by Scan).
    std::optional<FileIdentity> identity;
    /// The file grew while it was read: it was counted up to its length at opening.
    bool changed = false;
    /// What its source found amiss although it read to the end (ByteSource::Warning).
    std::string warning;
    /// Its letter pairs or triples, when the scanner counts them (FileScanner::SetNgrams).
    NgramList ngrams;
    /// How sure detection was of `page`; nothing when the page was chosen by hand.
    std::optional<ReadingEvidence> evidence{};
    /// Every character of the file, when the scanner lists them (FileScanner::ListCharacters).
    CharacterCounts characters{};
};

/// Size of the blocks a file is read in.
inline constexpr std::size_t kBlockSize = 10000;
/// Bytes asked of the file per read: whole blocks, so that a block never spans two reads.
inline constexpr std::size_t kReadSize = 16 * kBlockSize;

/// Reads a whole file in blocks of 10000 bytes and counts its characters. With autoCode the
/// code page is decided by DetectCodePage on the first block (which holds exactly the first
/// min(length, 10000) bytes); otherwise `page` applies. A UTF-8 file is counted by characters
/// (see Utf8Histogram), a sequence that straddles two blocks included. The blocks are a plan of
/// the length, not of the reads, which take kReadSize bytes at a time. Progress: SetMax(length),
/// SetMin(0), then SetValue(position) before each block and SetValue(length) at the end.
///
/// A file whose length is not known (reported as 0, or not exact: see ByteSource) is read to its
/// end and counted whole; its Max follows the bytes read so far, and the blocks and values are
/// those of the length it turned out to have. A stream (Length() kStreamLength) is read to its
/// end the same way, without progress. A file that grows while it is read is counted up to its
/// length at opening and marked `changed`. A file that cannot be opened or read, or that ends
/// before its length at opening (kFileShrank), is an error and yields no counts.
Result<FileScan> ScanFile(FileSystem& fs, const std::string& path, bool autoCode, CodePage page,
                          ProgressSink* progress);

/// What ScanFile needs besides the file (a block buffer and the count loop), kept from one file to
/// the next so that a run over many small files does not set them up for each. One per thread.
class FileScanner {
  public:
    FileScanner();
    ~FileScanner();
    FileScanner(const FileScanner&) = delete;
    FileScanner& operator=(const FileScanner&) = delete;

    /// ScanFile on a file that is open already and has not been read from. Once the stop flag
    /// (see SetStop) is set, the scan ends before its next block with the error kStoppedText.
    Result<FileScan> Scan(ByteSource& file, bool autoCode, CodePage page, ProgressSink* progress);

    /// The flag that ends the scans of this scanner early; none (the default) means never.
    void SetStop(const StopFlag* stop) { stop_ = stop; }
    /// The n-grams the scans count beside the characters; none (the default) means none.
    void SetNgrams(NgramMode mode) { loop_.SetNgrams(mode); }
    /// Whether the scans also list every character (FileScan::characters).
    void ListCharacters(bool list) { listCharacters_ = list; }

  private:
    const StopFlag* stop_ = nullptr;
    bool listCharacters_ = false;
    AlignedBuffer buffer_;
    CountLoop loop_;
};

/// What every counter does with a finished scan: settles the code page choice on the scan's
/// page (see CodePageChoice::Settle) and takes its counts (TakeFileCounts). A failed scan leaves
/// the file counts cleared with fileTotal 0, changes nothing else and returns its error. The
/// scan's n-grams are added to the run's.
/// `bytesRead`, when given, receives the file's length on success.
Status ApplyScan(StatsState& st, Result<FileScan> scan, std::int64_t* bytesRead);

/// Opens a listed entry (FileSystem::OpenListed) and scans it under `choice`; the scan carries
/// the identity of the file opened.
Result<FileScan> ScanListed(FileSystem& fs, FileScanner& scanner, const CodePageChoice& choice,
                            const FolderEntry& entry, ProgressSink* progress);

/// Scans one file into `st`: reads it and applies the scan (ApplyScan): its counts become the
/// file counts, are added to the run totals and raise the records. While codePage.detect is on the
/// code page is detected and left in codePage.page; otherwise codePage.page applies. On failure the
/// file counts are cleared, fileTotal is 0, the totals, the code page choice and the records are
/// unchanged, and the error comes back. `bytesRead`, when given, receives the file's length on
/// success.
Status CountFile(StatsState& st, FileSystem& fs, const std::string& PathFile,
                 ProgressSink* progress, std::int64_t* bytesRead = nullptr);
/// CountFile on a file the caller opened, with the caller's scanner. `opened` is the result of
/// opening it: an error there is the file's error.
Status CountFile(StatsState& st, FileScanner& scanner, Result<std::unique_ptr<ByteSource>> opened,
                 ProgressSink* progress, std::int64_t* bytesRead = nullptr);

}  // namespace tallix
