#include "core/count_loop.h"

#include <array>
#include <cstring>

#include "core/code_tables.h"
#include "core/scanner.h"
#include "core/utf8_histogram.h"

namespace tallix {

CountLoop::CountLoop() = default;
CountLoop::~CountLoop() = default;

FirstBlock CountLoop::BeginFile(const std::uint8_t* block, std::size_t size, bool autoCode,
                                CodePage page) {
    FirstBlock first{page, std::memchr(block, 0, size) != nullptr};
    bytes_.Clear();
    if (autoCode) {
        // The block is exactly the detection sample, so its byte counts serve detection too; a
        // single-byte file goes on counting into them.
        bytes_.Add(block, size);
        sample_ = bytes_.Totals();
        first.evidence = ChooseReading(block, size, sample_);
        first.page = first.evidence->page;
        page_ = first.page;
        decode_ = page_ == CodePage::Utf8;
        if (!decode_) {
            onlySample_ = true;
            countsNgrams_ = ngramMode_.on();
            if (countsNgrams_) {
                ngrams_.Start(ngramMode_, page_);
                ngrams_.Add(block, size);
            }
            listing_ = false;
            return first;
        }
        bytes_.Clear();
    }
    BeginRange(first.page, 0, nullptr, 0);
    Add(block, size);
    return first;
}

void CountLoop::BeginRange(CodePage page, std::int64_t offset, std::uint8_t byteBefore) {
    BeginRange(page, offset, &byteBefore, 1);
}

void CountLoop::BeginRange(CodePage page, std::int64_t offset, const std::uint8_t* before,
                           std::size_t n) {
    const std::uint8_t byteBefore = n > 0 ? before[n - 1] : 0;
    listing_ = listCharacters_ && page == CodePage::Utf8;
    if (listing_) {
        if (!others_) others_ = std::make_unique<Utf8OtherCharacters>();
        others_->Clear();
        if (offset > 0) others_->StartAfter(before, n);
    }
    page_ = page;
    onlySample_ = false;
    decode_ = page == CodePage::Utf8;
    countsNgrams_ = ngramMode_.on();
    if (countsNgrams_) {
        if (offset > 0) {
            ngrams_.StartRange(ngramMode_, page, &byteBefore, 1);
        } else {
            ngrams_.Start(ngramMode_, page);
        }
    }
    if (!decode_) {
        bytes_.Clear();
        return;
    }
    if (!utf8_) utf8_ = std::make_unique<Utf8Histogram>();
    utf8_->Clear();
    if (offset > 0) utf8_->StartAfter(byteBefore);
}

void CountLoop::Add(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    onlySample_ = false;
    if (countsNgrams_) ngrams_.Add(data, size);
    if (decode_) {
        utf8_->Add(data, size);
        if (listing_) others_->Add(data, size);
    } else {
        bytes_.Add(data, size);
    }
}

NgramList CountLoop::TakeNgrams() { return countsNgrams_ ? ngrams_.Take() : NgramList{}; }

ByteCounts CountLoop::Totals() const {
    if (onlySample_) return sample_;
    return decode_ ? utf8_->Totals() : bytes_.Totals();
}

SlotCounts CountLoop::Slots() const {
    if (onlySample_) return SlotCountsOf(sample_, page_);  // without a copy of the counts
    return SlotCountsOf(Totals(), page_);
}

void CountLoop::EndRange(const std::uint8_t* after, std::size_t n) {
    if (countsNgrams_) ngrams_.AddLookAhead(after, n);
    if (listing_) others_->Finish(after, n);
}

ByteCounts CountLoop::Codes() const { return decode_ ? utf8_->Codes() : ByteCounts{}; }

CharacterCounts CountLoop::Others() const { return listing_ ? others_->List() : CharacterCounts{}; }

CharacterCounts CountLoop::Characters() const {
    if (!listCharacters_) return {};
    return decode_ ? Utf8TextCharacters(Codes(), Others()) : SingleByteCharacters(Totals(), page_);
}

namespace {

// Where each slot's count comes from in one page: the sum of the bytes the table maps to it, at
// most two in every page (checked below), each taken with a mask of all ones, or of zeros where
// the slot has fewer bytes.
struct SlotSources {
    std::array<std::uint8_t, kFlatSlotCount> first{};
    std::array<std::uint8_t, kFlatSlotCount> second{};
    std::array<std::uint64_t, kFlatSlotCount> firstMask{};
    std::array<std::uint64_t, kFlatSlotCount> secondMask{};
    bool fits = true;  // no slot has more than two bytes
};

constexpr SlotSources MakeSlotSources(const ByteTable& table) {
    SlotSources s;
    std::array<int, kFlatSlotCount> found{};
    for (int b = 0; b < 256; ++b) {
        const std::size_t slot = table[static_cast<std::size_t>(b)];
        if (slot == 0) continue;
        const int n = found[slot]++;
        if (n == 0) {
            s.first[slot] = static_cast<std::uint8_t>(b);
            s.firstMask[slot] = ~std::uint64_t{0};
        } else if (n == 1) {
            s.second[slot] = static_cast<std::uint8_t>(b);
            s.secondMask[slot] = ~std::uint64_t{0};
        } else {
            s.fits = false;
        }
    }
    return s;
}

constexpr std::array<SlotSources, kCodePageCount> MakeAllSlotSources() {
    std::array<SlotSources, kCodePageCount> all{};
    for (const CodePageInfo& info : kCodePages)
        all[static_cast<std::size_t>(info.page)] = MakeSlotSources(*info.table);
    return all;
}
constexpr std::array<SlotSources, kCodePageCount> kSlotSources = MakeAllSlotSources();

constexpr bool EverySlotFits() {
    for (const SlotSources& s : kSlotSources) {
        if (!s.fits) return false;
    }
    return true;
}
static_assert(EverySlotFits(), "a page maps at most two bytes to a slot");

}  // namespace

SlotCounts SlotCountsOf(const ByteCounts& bytes, CodePage page) {
    // Each slot gathers its bytes, with no branch and no addition into memory (a branch per byte
    // guessed wrong often on the few bytes of a small file); slot 0 is what the others leave of
    // all the bytes.
    const SlotSources& from = kSlotSources[static_cast<std::size_t>(page)];
    SlotCounts counts{};
    std::uint64_t all = 0;
    for (const std::uint64_t n : bytes) all += n;
    std::uint64_t counted = 0;
    for (std::size_t slot = 1; slot < kFlatSlotCount; ++slot) {
        const std::uint64_t n = (bytes[from.first[slot]] & from.firstMask[slot]) +
                                (bytes[from.second[slot]] & from.secondMask[slot]);
        counts[slot] = static_cast<Count>(n);
        counted += n;
    }
    counts[0] = static_cast<Count>(all - counted);
    return counts;
}

}  // namespace tallix
