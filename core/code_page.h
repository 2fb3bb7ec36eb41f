#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/code_tables.h"
#include "core/decode_tables.h"
#include "core/high_bytes.h"

namespace tallix {

/// The code pages a text can be read in.
enum class CodePage : std::uint8_t { Win, Dos, Utf8, Koi8r };

/// How detection weighs a page against the others.
enum class DetectionRole : std::uint8_t {
    Rule,      ///< Win and Dos: the written hit counts (IsDosCounts) decide between them
    ClearFit,  ///< read only where its fit is clearly the better one for the text's length
    Decoded,   ///< UTF-8: judged by its sequences (IsUtf8Sample, Utf8ReadingWins)
};

/// Everything the program knows of one code page. kCodePages is the one place the byte tables,
/// the decode tables, detection, the command line and the code-page menu take their pages from:
/// another single-byte page is one more row, its byte table, its HighByteTable and its
/// HighDecode.
struct CodePageInfo {
    CodePage page;
    const char* name;          ///< the command line's and the machine outputs' name: "win"
    const char* menuCaption;   ///< the caption of its item in the code-page menu
    const char* menuItemName;  ///< the object name of that item
    /// Byte -> flat slot (0 = not counted). A UTF-8 text is counted as the code page 1251 bytes
    /// of its characters, so its totals go through the Win table.
    const ByteTable* table;
    /// What its bytes above 127 are to detection; null for UTF-8, which is no single-byte page.
    const HighByteTable* highBytes;
    /// The characters of its bytes above 127; null for UTF-8.
    const HighDecode* decode;
    DetectionRole role;
    /// The weights of a sample's reading score in this page (see ReadingScoresOf), in natural-log
    /// units: each Russian letter adds the log of its share of Russian text, each sign
    /// `signWeight`, each other byte above 127 `otherWeight`, and each case break (a small
    /// letter directly followed by a capital) takes off `caseBreakWeight`.
    double signWeight;
    double otherWeight;
    double caseBreakWeight;
};

namespace detail {
inline constexpr double kLn100 = 4.605170185988091;
inline constexpr double kLn10000 = 9.210340371976184;
}  // namespace detail

/// Every code page, in the order of the enum, the menu and the command line's help. A sign reads
/// as a share of 1 %, any other byte above 127 as 0.01 %, and a case break costs as much as that.
inline constexpr std::array<CodePageInfo, 4> kCodePages = {{
    {CodePage::Win, "win", "Win", "WinKod", &kWinTable, &kWinHighBytes, &kWinHighDecode,
     DetectionRole::Rule, -detail::kLn100, -detail::kLn10000, detail::kLn10000},
    {CodePage::Dos, "dos", "Dos", "DosKod", &kDosTable, &kDosHighBytes, &kDosHighDecode,
     DetectionRole::Rule, -detail::kLn100, -detail::kLn10000, detail::kLn10000},
    {CodePage::Utf8, "utf8", "UTF-8", "Utf8Kod", &kWinTable, nullptr, nullptr,
     DetectionRole::Decoded, -detail::kLn100, -detail::kLn10000, detail::kLn10000},
    {CodePage::Koi8r, "koi8r", "KOI8-R", "Koi8Kod", &kKoi8Table, &kKoi8HighBytes, &kKoi8HighDecode,
     DetectionRole::ClearFit, -detail::kLn100, -detail::kLn10000, detail::kLn10000},
}};
inline constexpr std::size_t kCodePageCount = kCodePages.size();

constexpr bool RowsInEnumOrder() {
    for (std::size_t i = 0; i < kCodePageCount; ++i) {
        if (static_cast<std::size_t>(kCodePages[i].page) != i) return false;
    }
    return true;
}
static_assert(RowsInEnumOrder(), "kCodePages lists the pages in the order of the enum");

/// Whether a row is a single-byte page (has a HighByteTable and a HighDecode): every page but
/// UTF-8.
constexpr bool IsSingleByte(const CodePageInfo& info) {
    return info.role != DetectionRole::Decoded;
}

constexpr const CodePageInfo& InfoOf(CodePage page) {
    return kCodePages[static_cast<std::size_t>(page)];
}

/// The byte table a page's bytes (or, for UTF-8, its characters' cp1251 bytes) go through.
constexpr const ByteTable& TableFor(CodePage page) { return *InfoOf(page).table; }

/// "win", "dos", "utf8" or "koi8r": the page's name on the command line and in machine outputs.
constexpr const char* CodePageName(CodePage page) { return InfoOf(page).name; }

/// The page of a command-line name (exact, lower case); nothing for an unknown name.
std::optional<CodePage> CodePageNamed(std::string_view name);

/// Class and slot of a byte under a page's table; nothing for an uncounted byte.
constexpr std::optional<SlotRef> Classify(std::uint8_t b, CodePage page) {
    const int flat = TableFor(page)[b];
    if (flat == 0) return std::nullopt;
    return FromFlatIndex(flat);
}

/// The user's code-page choice together with what detection left behind. While `detect` is on,
/// every file is read with the page detected for it, and that page is stored in `page`; once
/// detection is turned off, `page` applies, which is the last manual choice or, when a file was
/// detected after it, the page of the last file detected. No menu mark follows detection.
struct CodePageChoice {
    bool detect = true;
    CodePage page = CodePage::Win;
    /// Not a page but how each file is read all the same: whether every character is listed
    /// too (FileScan::characters, RunOutcome::characters; the command line's --all-characters).
    bool listCharacters = false;

    /// A file was read with `applied`: while detection is on it becomes the page left behind.
    void Settle(CodePage applied) {
        if (detect) page = applied;
    }
};

}  // namespace tallix
