#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/char_class.h"
#include "core/code_page.h"
#include "core/code_tables.h"
#include "core/ngrams.h"

namespace tallix {

/// Counts are 64-bit so that files over 2 GiB and slots over 21,474,836 stay exact.
using Count = std::int64_t;

/// One value per flat slot (see FlatIndex): index 0, "not counted", is never used.
template <typename T>
using PerSlot = std::array<T, kFlatSlotCount>;
/// Counts of every slot.
using SlotCounts = PerSlot<Count>;

/// The statistics of the program: numbers only, every measure one array over the flat slots.
/// Paths and file names are raw bytes as the file system gives them.
struct StatsState {
    SlotCounts fileCounts{};             ///< counts of the file counted last
    SlotCounts totals{};                 ///< counts of the run
    PerSlot<float> recordShares{};       ///< best share of any file, percent, rounded to 4 places
    PerSlot<std::string> recordFiles{};  ///< the file of each record: its name without folder
    /// The highest share any one file of the run reached, percent, in single precision and not
    /// rounded: what merging runs needs to settle records as one run would.
    PerSlot<float> highestShares{};
    bool fileOpened = false;    ///< a file is chosen (filePath)
    bool folderOpened = false;  ///< a folder is chosen (folderPath)
    CodePageChoice codePage;    ///< detection on or off, and the page applied when off
    /// The letter pairs or triples of the run, when its mode asks for them.
    NgramTally ngrams;
    /// A run keeps each counted file's letter counts (FileRecord::letters): the command line's
    /// --distances.
    bool keepFileLetters = false;
    Count totalChars = 0;  ///< counted characters of the last run
    Count fileTotal = 0;   ///< counted characters of the file counted last
    std::string filePath;
    std::string curFileName;  ///< the name the records of the file counted now carry
    std::string folderPath;

    /// A slot's count in the file counted last.
    Count& FileCount(CharClass c, int slot) { return fileCounts[Flat(c, slot)]; }
    Count FileCount(CharClass c, int slot) const { return fileCounts[Flat(c, slot)]; }
    /// A slot's run total.
    Count& Total(CharClass c, int slot) { return totals[Flat(c, slot)]; }
    Count Total(CharClass c, int slot) const { return totals[Flat(c, slot)]; }
    /// A slot's record share.
    float& RecordShare(CharClass c, int slot) { return recordShares[Flat(c, slot)]; }
    float RecordShare(CharClass c, int slot) const { return recordShares[Flat(c, slot)]; }
    /// A slot's record file.
    std::string& RecordFile(CharClass c, int slot) { return recordFiles[Flat(c, slot)]; }
    const std::string& RecordFile(CharClass c, int slot) const {
        return recordFiles[Flat(c, slot)];
    }

    /// Sets what the window sets when it loads: nothing chosen, Win page, detection on.
    void Load();
    /// Clears the counts of the file counted last.
    void ClearFileCounts();
    /// Takes the results of a run that counted into a copy of this state: everything but the
    /// choice (fileOpened, folderOpened, filePath, folderPath), which is this state's own and
    /// may have changed while the run went on.
    void TakeResultsOf(StatsState&& run);

  private:
    static std::size_t Flat(CharClass c, int slot) {
        return static_cast<std::size_t>(FlatIndex(c, slot));
    }
};

}  // namespace tallix
