#include "core/ngram_counter.h"

#include <algorithm>
#include <cstring>

#include "core/code_tables.h"
#include "core/utf8.h"
#include "core/utf8_pack.h"

namespace tallix {

namespace {

constexpr int kIdBits = 6;
constexpr std::size_t kRound = 16384;  // UTF-8 characters decoded per round
// Counters are folded into 64-bit ones before any could pass 2^32 - 1.
constexpr std::uint64_t kFoldAfter = std::uint64_t{1} << 31;

constexpr std::uint32_t MaskOf(int n) { return (std::uint32_t{1} << (kIdBits * n)) - 1; }

// A letter's id is its flat slot (1..59); anything else is 0.
constexpr std::uint8_t LetterId(std::uint8_t flat) {
    return flat <= kRusSlots + kEngSlots ? flat : 0;
}

struct IdTable {
    std::array<std::uint8_t, 256> ids{};
};

constexpr IdTable IdsOf(const ByteTable& table) {
    IdTable t;
    for (int b = 0; b < 256; ++b) t.ids[b] = LetterId(table[b]);
    return t;
}

constexpr IdTable IdentityIds() {
    IdTable t;
    for (int b = 0; b < 256; ++b) t.ids[b] = b < 64 ? static_cast<std::uint8_t>(b) : 0;
    return t;
}

constexpr IdTable kWinIds = IdsOf(kWinTable);
constexpr IdTable kDosIds = IdsOf(kDosTable);
constexpr IdTable kKoi8Ids = IdsOf(kKoi8Table);
constexpr IdTable kIdentity = IdentityIds();

// 0 for no letter, 1 Russian, 2 English: the place of a letter's rolling index.
struct ClassTable {
    std::array<std::uint8_t, 64> of{};
};
constexpr ClassTable MakeClasses() {
    ClassTable t;
    for (int id = 1; id <= kRusSlots + kEngSlots; ++id) {
        t.of[static_cast<std::size_t>(id)] = id <= kRusSlots ? 1 : 2;
    }
    return t;
}
constexpr ClassTable kIdClass = MakeClasses();

// The id of a Cyrillic character, by the low bit of its first byte (0xD0, 0xD1) and the low six
// bits of its second.
struct CyrillicIds {
    std::array<std::array<std::uint8_t, 64>, 2> of{};
};
constexpr CyrillicIds MakeCyrillic() {
    CyrillicIds t;
    for (int lead = 0; lead < 2; ++lead) {
        for (int low = 0; low < 64; ++low) {
            const auto code = Utf8Code(static_cast<std::uint8_t>(0xD0 + lead),
                                       static_cast<std::uint8_t>(0x80 + low));
            t.of[static_cast<std::size_t>(lead)][static_cast<std::size_t>(low)] =
                LetterId(kWinTable[Utf8CodeToCp1251(code)]);
        }
    }
    return t;
}
constexpr CyrillicIds kCyrillic = MakeCyrillic();

const IdTable& IdsFor(CodePage page) {
    switch (page) {
        case CodePage::Dos:
            return kDosIds;
        case CodePage::Koi8r:
            return kKoi8Ids;
        case CodePage::Win:
        case CodePage::Utf8:
            break;
    }
    return kWinIds;
}

// Rolling index -> dense index + 1, 0 where the index is not n letters of one class.
std::vector<std::uint32_t> MakeDenseMap(int n) {
    std::vector<std::uint32_t> map(std::size_t{1} << (kIdBits * n), 0);
    for (std::size_t raw = 0; raw < map.size(); ++raw) {
        int slots[kMaxNgramLength] = {};
        int cls = 0;
        bool letters = true;
        for (int i = 0; i < n && letters; ++i) {
            const auto id = static_cast<int>((raw >> (kIdBits * (n - 1 - i))) & 63);
            const int c = id >= 1 && id <= kRusSlots + kEngSlots ? kIdClass.of[id] : 0;
            letters = c != 0 && (i == 0 || c == cls);
            cls = c;
            slots[i] = c == 1 ? id : id - kRusSlots;
        }
        if (letters) {
            map[raw] = static_cast<std::uint32_t>(
                NgramIndexOf(n, cls == 1 ? CharClass::Rus : CharClass::Eng, slots) + 1);
        }
    }
    return map;
}

const std::vector<std::uint32_t>& DenseMap(int n) {
    static const std::vector<std::uint32_t> pairs = MakeDenseMap(2);
    static const std::vector<std::uint32_t> triples = MakeDenseMap(3);
    return n == 2 ? pairs : triples;
}

// The id of the character of `length` bytes at p (a length from Utf8SequenceLength, 0 for a
// byte that begins no valid sequence).
std::uint8_t CharId(const std::uint8_t* p, int length) {
    if (length == 1) return kWinIds.ids[p[0]];
    if (length == 2 && (p[0] & 0xFE) == 0xD0) return kCyrillic.of[p[0] & 1][p[1] & 0x3F];
    return 0;
}

template <std::uint32_t Mask>
std::uint32_t CountWord(const std::uint8_t* data, std::size_t size, const std::uint8_t* ids,
                        std::uint32_t state, std::uint32_t* table) {
    for (std::size_t i = 0; i < size; ++i) {
        state = ((state << kIdBits) | ids[data[i]]) & Mask;
        ++table[state];
    }
    return state;
}

template <std::uint32_t Mask>
void CountLetters(const std::uint8_t* data, std::size_t size, const std::uint8_t* ids,
                  std::array<std::uint32_t, 3>& states, std::uint32_t* table) {
    // Place 0 takes what is no letter: its id is 0, so it stays 0 and counts at index 0, which
    // is no n-gram.
    std::uint32_t s[3] = {0, states[1], states[2]};
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t id = ids[data[i]];
        const std::uint8_t c = kIdClass.of[id];
        s[c] = ((s[c] << kIdBits) | id) & Mask;
        ++table[s[c]];
    }
    states[1] = s[1];
    states[2] = s[2];
}

}  // namespace

NgramCounter::NgramCounter() = default;
NgramCounter::~NgramCounter() = default;

void NgramCounter::Start(NgramSpec spec, CodePage page) {
    const std::size_t size = std::size_t{1} << (kIdBits * spec.n);
    if (spec_.n != spec.n || table_.size() != size) {
        table_.assign(size, 0);
    } else if (unfolded_ != 0) {
        std::fill(table_.begin(), table_.end(), 0);
    }
    folded_.clear();
    unfolded_ = 0;
    spec_ = spec;
    utf8_ = page == CodePage::Utf8;
    byteIds_ = utf8_ ? kIdentity.ids.data() : IdsFor(page).ids.data();
    if (utf8_ && ids_.empty()) ids_.resize(kRound);
    state_ = {};
    headsOpen_ = false;
    edge_ = NgramEdge{};
    carryLength_ = 0;
    carryBefore_ = false;
}

void NgramCounter::StartRange(NgramSpec spec, CodePage page, const std::uint8_t* before,
                              std::size_t size) {
    Start(spec, page);
    headsOpen_ = true;
    if (!utf8_) return;
    // Every byte that is not a continuation byte begins a character: decoding from the first
    // such byte before the range finds where the range's first character begins. When the
    // three bytes before are all continuation bytes, none of them reaches into the range.
    std::size_t from = 0;
    while (from < size && (before[from] & 0xC0) == 0x80) ++from;
    carryLength_ = size - from;
    std::copy(before + from, before + size, carry_.begin());
    carryBefore_ = carryLength_ > 0;
}

void NgramCounter::NoteHeads(const std::uint8_t* data, std::size_t size, const std::uint8_t* ids) {
    const auto want = static_cast<std::uint8_t>(spec_.n - 1);
    for (std::size_t i = 0; i < size && headsOpen_; ++i) {
        const std::uint8_t id = ids[data[i]];
        if (spec_.scope == NgramScope::Word) {
            edge_.head[0][edge_.headLength[0]++] = id;
            headsOpen_ = edge_.headLength[0] < want;
            continue;
        }
        const std::uint8_t c = kIdClass.of[id];
        if (c == 0) continue;
        std::uint8_t& length = edge_.headLength[c - 1u];
        if (length < want) edge_.head[c - 1u][length++] = id;
        headsOpen_ = edge_.headLength[0] < want || edge_.headLength[1] < want;
    }
}

void NgramCounter::Count(const std::uint8_t* data, std::size_t size, const std::uint8_t* ids) {
    while (size > 0) {
        if (unfolded_ >= kFoldAfter) Fold();
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(size, kFoldAfter));
        if (headsOpen_) NoteHeads(data, n, ids);
        std::uint32_t* table = table_.data();
        if (spec_.scope == NgramScope::Word) {
            state_[0] = spec_.n == 2 ? CountWord<MaskOf(2)>(data, n, ids, state_[0], table)
                                     : CountWord<MaskOf(3)>(data, n, ids, state_[0], table);
        } else if (spec_.n == 2) {
            CountLetters<MaskOf(2)>(data, n, ids, state_, table);
        } else {
            CountLetters<MaskOf(3)>(data, n, ids, state_, table);
        }
        unfolded_ += n;
        data += n;
        size -= n;
    }
}

void NgramCounter::CountIds(const std::uint8_t* ids, std::size_t size) {
    Count(ids, size, kIdentity.ids.data());
}

void NgramCounter::Fold() {
    if (folded_.empty()) folded_.assign(table_.size(), 0);
    for (std::size_t i = 0; i < table_.size(); ++i) {
        folded_[i] += table_[i];
        table_[i] = 0;
    }
    unfolded_ = 0;
}

std::size_t NgramCounter::DrainCarry(const std::uint8_t* more, std::size_t size, bool textEnds) {
    // The carried bytes and enough of what follows them to complete any character they begin.
    std::uint8_t bytes[8];
    const std::size_t carried = carryLength_;
    const std::size_t taken = std::min<std::size_t>(size, 4);
    std::copy(carry_.begin(), carry_.begin() + static_cast<std::ptrdiff_t>(carried), bytes);
    std::copy(more, more + taken, bytes + carried);
    const std::size_t available = carried + taken;
    std::uint8_t ids[4];
    std::size_t count = 0;
    std::size_t at = 0;
    while (at < carried) {
        int length = Utf8SequenceLength(bytes + at, available - at);
        if (length < 0) {
            if (!textEnds && taken == size) {
                // Still cut short: what is left waits for the next bytes.
                carryLength_ = available - at;
                std::copy(bytes + at, bytes + available, carry_.begin());
                if (!carryBefore_) CountIds(ids, count);
                return size;
            }
            length = 0;  // cut by the end of the text: the first byte alone, not valid
        }
        if (!carryBefore_) ids[count++] = CharId(bytes + at, length);
        at += length > 0 ? static_cast<std::size_t>(length) : 1;
    }
    carryLength_ = 0;
    carryBefore_ = false;
    CountIds(ids, count);
    return at - carried;
}

void NgramCounter::AddUtf8(const std::uint8_t* data, std::size_t size) {
    const std::size_t at = carryLength_ > 0 ? DrainCarry(data, size, false) : 0;
    const std::uint8_t* p = data + std::min(at, size);
    const std::uint8_t* const end = data + size;
    std::uint8_t* const out = ids_.data();
    while (p < end) {
        std::size_t n = 0;
        while (p < end && n < kRound) {
            const std::uint8_t b = *p;
            if (b < 0x80) {
                out[n++] = kWinIds.ids[b];
                ++p;
            } else if ((b & 0xFE) == 0xD0 && p + 1 < end && (p[1] & 0xC0) == 0x80) {
                out[n++] = kCyrillic.of[b & 1][p[1] & 0x3F];
                p += 2;
            } else {
                const int length = Utf8SequenceLength(p, static_cast<std::size_t>(end - p));
                if (length < 0) {
                    carryLength_ = static_cast<std::size_t>(end - p);
                    carryBefore_ = false;
                    std::copy(p, end, carry_.begin());
                    p = end;
                    break;
                }
                out[n++] = 0;
                p += length > 0 ? length : 1;
            }
        }
        CountIds(out, n);
    }
}

void NgramCounter::Add(const std::uint8_t* data, std::size_t size) {
    if (!spec_.on() || size == 0) return;
    if (utf8_) {
        AddUtf8(data, size);
    } else {
        Count(data, size, byteIds_);
    }
}

void NgramCounter::AddLookAhead(const std::uint8_t* after, std::size_t size) {
    if (carryLength_ > 0) DrainCarry(after, size, true);
}

NgramList NgramCounter::Take() {
    NgramList list;
    if (!spec_.on()) return list;
    if (carryLength_ > 0) DrainCarry(nullptr, 0, true);
    const std::vector<std::uint32_t>& map = DenseMap(spec_.n);
    const bool folded = !folded_.empty();
    std::uint32_t* const table = table_.data();
    constexpr std::size_t kBlock = 16;
    for (std::size_t base = 0; base < table_.size(); base += kBlock) {
        std::uint32_t any = 0;
        for (std::size_t i = 0; i < kBlock; ++i) any |= table[base + i];
        if (any == 0 && !folded) continue;
        for (std::size_t i = base; i < base + kBlock; ++i) {
            const std::uint64_t count = table[i] + (folded ? folded_[i] : 0);
            table[i] = 0;
            if (count != 0 && map[i] != 0) {
                list.push_back({map[i] - 1, static_cast<NgramCount>(count)});
            }
        }
    }
    folded_.clear();
    unfolded_ = 0;
    if (spec_.scope == NgramScope::Word) {
        edge_.tail[0] = state_[0];
    } else {
        edge_.tail[0] = state_[1];
        edge_.tail[1] = state_[2];
    }
    return list;
}

void JoinNgramRanges(NgramSpec spec, const std::vector<NgramEdge>& edges,
                     std::vector<NgramCount>& counts) {
    if (!spec.on() || edges.empty()) return;
    const std::vector<std::uint32_t>& map = DenseMap(spec.n);
    const std::uint32_t mask = MaskOf(spec.n);
    const std::size_t streams = spec.scope == NgramScope::Word ? 1 : 2;
    const auto full = static_cast<std::uint8_t>(spec.n - 1);
    for (std::size_t s = 0; s < streams; ++s) {
        std::uint32_t state = edges[0].tail[s];
        for (std::size_t k = 1; k < edges.size(); ++k) {
            const NgramEdge& edge = edges[k];
            // The n-grams that end among the first n - 1 elements of a range begin before it.
            for (std::uint8_t j = 0; j < edge.headLength[s]; ++j) {
                state = ((state << kIdBits) | edge.head[s][j]) & mask;
                if (const std::uint32_t dense = map[state]) ++counts[dense - 1];
            }
            // A range shorter than that is all in its head, which has just been rolled in.
            if (edge.headLength[s] == full) state = edge.tail[s];
        }
    }
}

}  // namespace tallix
