#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/code_tables.h"
#include "core/file_system.h"
#include "core/progress.h"
#include "core/result.h"
#include "core/stats_state.h"

namespace tallix {

/// The table a file was read with.
enum class CodePage : std::uint8_t { Win, Dos };

/// "win" or "dos", as machine-readable output names them.
const char* CodePageName(CodePage page);

/// Counts of one file, indexed by flat slot (see FlatIndex); index 0 is unused.
using SlotCounts = std::array<Count, kFlatSlotCount>;

/// The result of reading one whole file.
struct FileScan {
    SlotCounts counts{};
    CodePage page = CodePage::Win;
    std::int64_t length = 0;  ///< bytes read, equal to the length at opening
};

/// Size of the blocks a file is read in.
inline constexpr std::size_t kBlockSize = 10000;

/// Reads a whole file in blocks of 10000 bytes and counts its characters. With autoCode the
/// code page is decided by IsDosSample on the first block (which holds exactly the first
/// min(length, 10000) bytes); otherwise `page` applies. Progress: SetMax(length), SetMin(0),
/// then SetValue(position) before each block and SetValue(length) at the end. A file that cannot
/// be opened or read, or whose length changes while it is read, is an error and yields no counts.
Result<FileScan> ScanFile(FileSystem& fs, const std::string& path, bool autoCode, CodePage page,
                          ProgressSink* progress);

/// Copies a scan's counts into the per-file counts of the record (all other per-file slots 0).
void StoreFileCounts(StatsState& st, const SlotCounts& counts);

/// Scans one file into the per-file counts of `st`: clears them, reads the file (detecting the
/// code page while AutoCode is on and storing it in WinCode), and calls CompFile. On failure the
/// per-file counts stay cleared, WinCode and the records are unchanged, and the error comes back.
/// `bytesRead`, when given, receives the file's length on success.
Status CountFile(StatsState& st, FileSystem& fs, const std::string& PathFile,
                 ProgressSink* progress, std::int64_t* bytesRead = nullptr);

}  // namespace tallix
