#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/byte_histogram.h"
#include "core/character_tally.h"
#include "core/code_page.h"
#include "core/ngram_counter.h"
#include "core/ngrams.h"
#include "core/reading_choice.h"
#include "core/stats_state.h"

namespace tallix {

class Utf8Histogram;

/// What a file's first block decides: the table its bytes are read with and whether it looks
/// binary.
struct FirstBlock {
    CodePage page = CodePage::Win;
    bool binary = false;  ///< a NUL byte in the block: probably not a text
    /// How sure detection was of the page; nothing when it was given.
    std::optional<ReadingEvidence> evidence{};
};

/// The one loop that counts the bytes of a file, whoever reads them: the one-thread run, the
/// workers of a folder and the chunks of a long file all go through it. A range of a file (the
/// whole file, or a chunk) is begun once, then its bytes are added in order in pieces of any
/// size, and Totals gives what was counted. Add is the single place where the bytes of a range
/// are counted; whatever else is counted per character belongs there, with its state carried
/// from one piece to the next (and across the start of a chunk, see BeginRange).
/// One per thread; kept from one file to the next so that nothing is set up per file.
class CountLoop {
  public:
    CountLoop();
    ~CountLoop();
    CountLoop(const CountLoop&) = delete;
    CountLoop& operator=(const CountLoop&) = delete;

    /// Judges the first block of a file, the first min(length, 10000) bytes: with autoCode the
    /// page is DetectCodePage's on these bytes, otherwise `page`; a NUL byte marks the file
    /// binary. Begins the file's range under that page and counts the block as its first bytes.
    FirstBlock BeginFile(const std::uint8_t* block, std::size_t size, bool autoCode, CodePage page);
    /// Begins a range that starts `offset` bytes into a file read under `page` (a chunk);
    /// `byteBefore` is the file's byte at offset - 1 (ignored at offset 0): a UTF-8 character cut
    /// by the range's start is counted by the range before.
    void BeginRange(CodePage page, std::int64_t offset, std::uint8_t byteBefore);
    /// The same, given up to the 3 bytes before the range (`before[0..n)`, the last one the
    /// byte at offset - 1), which the listing of every character needs.
    void BeginRange(CodePage page, std::int64_t offset, const std::uint8_t* before, std::size_t n);
    /// Ends the range; `after[0..n)` (n <= 3) are the bytes after it, none at the end of a file,
    /// which complete a UTF-8 character the range's end cut (for the n-grams and the listing of
    /// every character; see Utf8OtherCharacters::Finish).
    void EndRange(const std::uint8_t* after, std::size_t n);
    /// Whether the ranges begun from now on also list every character (Characters).
    void ListCharacters(bool list) { listCharacters_ = list; }
    bool ListsCharacters() const { return listCharacters_; }
    /// Every character of the range, once finished, when it lists them.
    CharacterCounts Characters() const;
    /// The same in parts to be added up over the chunks of a file: for UTF-8 its Utf8Codes
    /// (Utf8Histogram::Codes) and the others (Utf8OtherCharacters::List); for a single-byte page
    /// Totals give them all.
    ByteCounts Codes() const;
    CharacterCounts Others() const;
    /// Counts data[0..size) as the next bytes of the range.
    void Add(const std::uint8_t* data, std::size_t size);
    /// The counts of the range so far, per byte value under its page (for UTF-8, per code page
    /// 1251 byte of each character: see Utf8Histogram).
    ByteCounts Totals() const;
    /// Totals mapped through the page's table (SlotCountsOf).
    SlotCounts Slots() const;
    CodePage page() const { return page_; }

    /// The letter pairs or triples counted beside the characters from the next range on; none
    /// (the default) costs a range nothing but one test.
    void SetNgrams(NgramMode mode) { ngramMode_ = mode; }
    NgramMode Ngrams() const { return ngramMode_; }
    /// The n-grams of the range so far, taken out (see NgramCounter::Take).
    NgramList TakeNgrams();
    /// The edge of a range that began inside its file, for JoinNgramRanges.
    const NgramEdge& NgramEdgeOfRange() const { return ngrams_.Edge(); }

  private:
    CodePage page_ = CodePage::Win;
    ByteHistogram bytes_;
    std::unique_ptr<Utf8Histogram> utf8_;  // made for the first UTF-8 range
    bool decode_ = false;
    // The counts of a detection sample, while nothing was added after it: most small files.
    ByteCounts sample_{};
    bool onlySample_ = false;
    NgramMode ngramMode_;
    bool countsNgrams_ = false;  // the range counts n-grams
    NgramCounter ngrams_;
    bool listCharacters_ = false;
    std::unique_ptr<Utf8OtherCharacters> others_;  // made for the first UTF-8 range listed
    bool listing_ = false;                         // the range lists its other characters
};

/// Slot counts of byte totals read under `page`, through TableFor(page); for Utf8 the totals are
/// those of a Utf8Histogram. Slot 0 holds the characters in none of the classes.
SlotCounts SlotCountsOf(const ByteCounts& bytes, CodePage page);

}  // namespace tallix
