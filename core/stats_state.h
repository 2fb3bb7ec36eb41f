#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/char_class.h"
#include "core/code_page.h"

namespace tallix {

/// Counts are 64-bit so that files over 2 GiB and slots over 21,474,836 stay exact.
using Count = std::int64_t;

/// The statistics record of the program. Every array is indexed by slot from 1; index 0 is
/// never used. Paths and file names are raw bytes as the file system gives them.
struct StatsState {
    std::array<Count, 35> RusSum{};
    std::array<Count, 35> RusCnt{};
    std::array<std::string, 34> RusTopFile{};
    std::array<float, 34> RusTop{};
    std::array<Count, 35> EngSum{};
    std::array<Count, 35> EngCnt{};
    std::array<std::string, 34> EngTopFile{};
    std::array<float, 34> EngTop{};
    std::array<Count, 44> SignSum{};
    std::array<Count, 44> SignCnt{};
    std::array<std::string, 44> SignTopFile{};
    std::array<float, 44> SignTop{};
    bool FileOpened = false;
    bool FolderOpened = false;
    CodePageChoice codePage;  ///< detection on or off, and the page applied when it is off
    Count TotalChars = 0;   ///< grand total of the last run's counted characters
    Count FileTotal = 0;    ///< counted characters of the file scanned last
    std::string FilePath;
    std::string CurFileName;
    std::string FolderPath;

    /// Per-file count of a slot (1-based).
    Count& Cnt(CharClass c, int slot);
    Count Cnt(CharClass c, int slot) const;
    /// Run total of a slot.
    Count& Sum(CharClass c, int slot);
    Count Sum(CharClass c, int slot) const;
    /// Record share of a slot, percent, stored rounded to 4 places.
    float& Top(CharClass c, int slot);
    float Top(CharClass c, int slot) const;
    /// Record file of a slot: the file name without folder.
    std::string& TopFile(CharClass c, int slot);
    const std::string& TopFile(CharClass c, int slot) const;

    /// Sets the flags as the window does when it loads: nothing chosen, Win page, detection on.
    void Load();
    /// Clears the per-file counts (Rus 1..33, Eng 1..33, Sign 1..43).
    void ClearFileCounts();
};

// The accessors are used slot by slot in every per-file step of a run, so they are inline.
inline Count& StatsState::Cnt(CharClass c, int slot) {
    return c == CharClass::Rus ? RusCnt[slot] : c == CharClass::Eng ? EngCnt[slot] : SignCnt[slot];
}
inline Count StatsState::Cnt(CharClass c, int slot) const {
    return const_cast<StatsState*>(this)->Cnt(c, slot);
}
inline Count& StatsState::Sum(CharClass c, int slot) {
    return c == CharClass::Rus ? RusSum[slot] : c == CharClass::Eng ? EngSum[slot] : SignSum[slot];
}
inline Count StatsState::Sum(CharClass c, int slot) const {
    return const_cast<StatsState*>(this)->Sum(c, slot);
}
inline float& StatsState::Top(CharClass c, int slot) {
    return c == CharClass::Rus ? RusTop[slot] : c == CharClass::Eng ? EngTop[slot] : SignTop[slot];
}
inline float StatsState::Top(CharClass c, int slot) const {
    return const_cast<StatsState*>(this)->Top(c, slot);
}
inline std::string& StatsState::TopFile(CharClass c, int slot) {
    return c == CharClass::Rus   ? RusTopFile[slot]
           : c == CharClass::Eng ? EngTopFile[slot]
                                 : SignTopFile[slot];
}
inline const std::string& StatsState::TopFile(CharClass c, int slot) const {
    return const_cast<StatsState*>(this)->TopFile(c, slot);
}

}  // namespace tallix
