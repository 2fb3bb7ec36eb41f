#include "core/ngram_counter.h"

#include <algorithm>
#include <cstring>

#include "core/code_tables.h"
#include "core/utf8_pack.h"

namespace tallix {

namespace {

constexpr int kIdBits = 6;
constexpr std::size_t kRound = 16384;  // UTF-8 bytes turned into codes per round
// Counters are folded into 64-bit ones before any could pass 2^32 - 1.
constexpr std::uint64_t kFoldAfter = std::uint64_t{1} << 31;
// Up to this many symbols are kept, so that a short text's counts are taken by walking them
// again rather than by looking at every counter.
constexpr std::uint64_t kRecall = std::uint64_t{1} << 15;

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

constexpr IdTable kWinIds = IdsOf(kWinTable);
constexpr IdTable kDosIds = IdsOf(kDosTable);
constexpr IdTable kKoi8Ids = IdsOf(kKoi8Table);
// A Utf8Code's id: UTF-8 is counted as the codes of PackUtf8LetterCodes.
constexpr IdTable Utf8CodeIds() {
    IdTable t;
    for (int code = 0; code < 256; ++code) {
        t.ids[code] = LetterId(kWinTable[Utf8CodeToCp1251(static_cast<std::uint8_t>(code))]);
    }
    return t;
}
constexpr IdTable kUtf8CodeIds = Utf8CodeIds();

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

constexpr bool IsContinuation(std::uint8_t b) { return (b & 0xC0) == 0x80; }

// Word-scope pairs: one counter per overlapping pair of symbols (bytes, or the codes of
// UTF-8), [second << 8 | first], with no lookup and no chain from one symbol to the next. The
// symbols become letters when the counts are taken.
void CountPairs(const std::uint8_t* data, std::size_t size, std::uint8_t last,
                std::uint32_t* table) {
    ++table[last | data[0] << 8];
    for (std::size_t i = 1; i < size; ++i) {
        std::uint16_t pair;
        std::memcpy(&pair, data + i - 1, sizeof pair);
        ++table[pair];
    }
}

template <std::uint32_t Mask>
std::uint32_t Roll(std::uint32_t state, std::uint8_t id) {
    return ((state << kIdBits) | id) & Mask;
}

// Word-scope triples: the rolling index of the last three ids. The index after a symbol depends
// only on the two before it, so four stretches of the data roll side by side, each started from
// the two symbols before it: four chains hide the latency of one.
template <std::uint32_t Mask>
std::uint32_t CountWord(const std::uint8_t* data, std::size_t size, const std::uint8_t* ids,
                        std::uint32_t state, std::uint32_t* table) {
    constexpr std::size_t kWays = 4;
    const std::size_t stretch = size / kWays;
    std::size_t done = 0;
    if (stretch >= 2) {
        const std::uint8_t* p[kWays];
        std::uint32_t h[kWays];
        for (std::size_t w = 0; w < kWays; ++w) {
            p[w] = data + w * stretch;
            h[w] = w == 0 ? state : (std::uint32_t{ids[p[w][-2]]} << kIdBits) | ids[p[w][-1]];
        }
        for (std::size_t i = 0; i < stretch; ++i) {
            for (std::size_t w = 0; w < kWays; ++w) {
                h[w] = Roll<Mask>(h[w], ids[p[w][i]]);
                ++table[h[w]];
            }
        }
        state = h[kWays - 1];
        done = kWays * stretch;
    }
    for (std::size_t i = done; i < size; ++i) {
        state = Roll<Mask>(state, ids[data[i]]);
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

void NgramCounter::Start(NgramMode mode, CodePage page) {
    pairs_ = mode.n == 2 && mode.scope == NgramScope::Word;
    const std::size_t size = pairs_ ? std::size_t{1} << 16 : std::size_t{1} << (kIdBits * mode.n);
    if (table_.size() != size) {
        table_.assign(size, 0);
    } else if (unfolded_ != 0) {
        std::fill(table_.begin(), table_.end(), 0);
    }
    last_ = 0;
    recall_.clear();
    recalling_ = true;
    folded_.clear();
    unfolded_ = 0;
    mode_ = mode;
    utf8_ = page == CodePage::Utf8;
    byteIds_ = utf8_ ? kUtf8CodeIds.ids.data() : IdsFor(page).ids.data();
    if (utf8_ && ids_.empty()) ids_.resize(kRound + 16);
    state_ = {};
    headsOpen_ = false;
    edge_ = NgramEdge{};
    before_ = 0;
    heldLead_ = false;
    skipSecond_ = false;
}

void NgramCounter::StartRange(NgramMode mode, CodePage page, const std::uint8_t* before,
                              std::size_t size) {
    Start(mode, page);
    headsOpen_ = true;
    // A character of two bytes whose first byte lies before the range belongs to the range
    // before; every letter of UTF-8 has at most two.
    if (utf8_ && size > 0) {
        before_ = before[size - 1];
        skipSecond_ = (before_ | 1) == 0xD1;
    }
}

void NgramCounter::NoteHeads(const std::uint8_t* data, std::size_t size, const std::uint8_t* ids) {
    const auto want = static_cast<std::uint8_t>(mode_.n - 1);
    for (std::size_t i = 0; i < size && headsOpen_; ++i) {
        const std::uint8_t id = ids[data[i]];
        if (mode_.scope == NgramScope::Word) {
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
        if (recalling_ && recall_.size() + n <= kRecall) {
            recall_.insert(recall_.end(), data, data + n);
        } else if (recalling_) {
            recalling_ = false;
            recall_.clear();
        }
        std::uint32_t* table = table_.data();
        if (pairs_) {
            CountPairs(data, n, last_, table);
            last_ = data[n - 1];
            state_[0] = ids[last_];
        } else if (mode_.scope == NgramScope::Word) {
            state_[0] = CountWord<MaskOf(3)>(data, n, ids, state_[0], table);
        } else if (mode_.n == 2) {
            CountLetters<MaskOf(2)>(data, n, ids, state_, table);
        } else {
            CountLetters<MaskOf(3)>(data, n, ids, state_, table);
        }
        unfolded_ += n;
        data += n;
        size -= n;
    }
}

void NgramCounter::CountCodes(const std::uint8_t* codes, std::size_t size) {
    Count(codes, size, byteIds_);
}

void NgramCounter::Fold() {
    if (folded_.empty()) folded_.assign(table_.size(), 0);
    for (std::size_t i = 0; i < table_.size(); ++i) {
        folded_[i] += table_[i];
        table_[i] = 0;
    }
    unfolded_ = 0;
}

void NgramCounter::AddUtf8(const std::uint8_t* data, std::size_t size) {
    // The codes of PackUtf8LetterCodes: one per byte but for the first bytes of Cyrillic
    // letters. The last byte of an Add, when it may be one, waits for the next byte.
    std::uint8_t* const out = ids_.data();
    std::size_t at = 0;
    if (heldLead_) {
        heldLead_ = false;
        if (!IsContinuation(data[0])) {
            const std::uint8_t none = 0;
            CountCodes(&none, 1);
        }
    }
    if (skipSecond_) {
        skipSecond_ = false;
        if (IsContinuation(data[0])) {
            before_ = data[0];
            at = 1;
        }
    }
    while (at < size) {
        const std::size_t end = std::min(size, at + kRound);
        const std::size_t last = end == size ? size - 1 : end;  // the bytes with a next one
        std::size_t n = PackUtf8LetterCodes(data + at, last - at, before_, out);
        if (last > at) before_ = data[last - 1];
        if (last < end) {  // the last byte of the data
            const std::uint8_t b = data[last];
            if ((b | 1) == 0xD1) {
                heldLead_ = true;
            } else {
                out[n++] = Utf8Code(before_, b);
            }
            before_ = b;
        }
        CountCodes(out, n);
        at = end;
    }
}

void NgramCounter::Add(const std::uint8_t* data, std::size_t size) {
    if (!mode_.on() || size == 0) return;
    if (utf8_) {
        AddUtf8(data, size);
    } else {
        Count(data, size, byteIds_);
    }
}

void NgramCounter::AddLookAhead(const std::uint8_t* after, std::size_t size) {
    if (!heldLead_) return;
    // The letter whose first byte ended the range is the range's; a first byte alone is none.
    heldLead_ = false;
    const std::uint8_t code =
        size > 0 && IsContinuation(after[0]) ? Utf8Code(before_, after[0]) : 0;
    CountCodes(&code, 1);
}

NgramList NgramCounter::TakeRecalled() {
    // The symbols again from the start, each giving its index as the count did; an index is
    // taken where it is met first.
    const std::uint8_t* const ids = byteIds_;
    const std::vector<std::uint32_t>& map = DenseMap(mode_.n);
    std::uint32_t* const table = table_.data();
    NgramList list;
    const std::vector<std::uint32_t>& pairMap = DenseMap(2);
    const bool withPairs = WithPairs();
    auto take = [&](std::uint32_t index, std::uint32_t dense) {
        if (table[index] == 0) return;
        if (dense != 0) list.push_back({dense - 1, table[index]});
        if (withPairs) {
            // The index of a triple ends with that of its last two letters.
            if (const std::uint32_t pair = pairMap[index & MaskOf(2)]) {
                list.push_back(
                    {static_cast<std::uint32_t>(PairsOffset() + pair - 1), table[index]});
            }
        }
        table[index] = 0;
    };
    if (pairs_) {
        std::uint8_t before = 0;
        for (const std::uint8_t symbol : recall_) {
            take(static_cast<std::uint32_t>(before | symbol << 8),
                 map[(std::size_t{ids[before]} << kIdBits) | ids[symbol]]);
            before = symbol;
        }
    } else {
        const std::uint32_t mask = MaskOf(mode_.n);
        std::uint32_t h[3] = {};
        const bool word = mode_.scope == NgramScope::Word;
        for (const std::uint8_t symbol : recall_) {
            const std::uint8_t id = ids[symbol];
            std::uint32_t& state = h[word ? 0 : kIdClass.of[id]];
            state = ((state << kIdBits) | id) & mask;
            take(state, map[state]);
        }
    }
    // Sorted by index, the counts of one n-gram (its pairs of bytes in either case) added up.
    std::sort(list.begin(), list.end(),
              [](const NgramEntry& a, const NgramEntry& b) { return a.index < b.index; });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (kept > 0 && list[kept - 1].index == list[i].index) {
            list[kept - 1].count += list[i].count;
        } else {
            list[kept++] = list[i];
        }
    }
    list.resize(kept);
    return list;
}

NgramList NgramCounter::Take() {
    NgramList list;
    if (!mode_.on()) return list;
    AddLookAhead(nullptr, 0);
    if (recalling_) {
        // Few symbols: walking them again is cheaper than a look at every counter.
        list = TakeRecalled();
        recall_.clear();
        recalling_ = false;  // a text that goes on after Take starts from where it stands
        unfolded_ = 0;
        SetTail();
        return list;
    }
    const std::vector<std::uint32_t>& map = DenseMap(mode_.n);
    const bool folded = !folded_.empty();
    // Pairs are counted by symbol, not in the order of the n-grams: gathered first; so are the
    // pairs that the triples give (the last two letters of each index).
    const bool withPairs = WithPairs();
    std::vector<NgramCount> gathered(pairs_ || withPairs ? NgramIndexCount(2) : 0, 0);
    const std::vector<std::uint32_t>& pairMap = DenseMap(2);
    const std::uint8_t* const ids = byteIds_;
    std::uint32_t* const table = table_.data();
    constexpr std::size_t kBlock = 16;
    for (std::size_t base = 0; base < table_.size(); base += kBlock) {
        std::uint32_t any = 0;
        for (std::size_t i = 0; i < kBlock; ++i) any |= table[base + i];
        if (any == 0 && !folded) continue;
        for (std::size_t i = base; i < base + kBlock; ++i) {
            const std::uint64_t count = table[i] + (folded ? folded_[i] : 0);
            table[i] = 0;
            if (count == 0) continue;
            if (pairs_) {
                const std::uint32_t m = map[(std::size_t{ids[i & 255]} << kIdBits) | ids[i >> 8]];
                if (m != 0) gathered[m - 1] += static_cast<NgramCount>(count);
            } else {
                if (map[i] != 0) list.push_back({map[i] - 1, static_cast<NgramCount>(count)});
                if (withPairs) {
                    if (const std::uint32_t pair = pairMap[i & MaskOf(2)]) {
                        gathered[pair - 1] += static_cast<NgramCount>(count);
                    }
                }
            }
        }
    }
    if (pairs_) list = ListOf(gathered);
    if (withPairs) {
        for (const NgramEntry& e : ListOf(gathered)) {
            list.push_back({static_cast<std::uint32_t>(PairsOffset() + e.index), e.count});
        }
    }
    folded_.clear();
    unfolded_ = 0;
    SetTail();
    return list;
}

void NgramCounter::SetTail() {
    if (mode_.scope == NgramScope::Word) {
        edge_.tail[0] = state_[0];
    } else {
        edge_.tail[0] = state_[1];
        edge_.tail[1] = state_[2];
    }
}

namespace {

// JoinNgramRanges for n-grams of length n, their counts from counts[offset] on; the edges may
// have been kept for longer n-grams (heads of more elements).
void JoinRanges(int n, NgramScope scope, const std::vector<NgramEdge>& edges, NgramCount* counts) {
    const std::vector<std::uint32_t>& map = DenseMap(n);
    const std::uint32_t mask = MaskOf(n);
    const std::size_t streams = scope == NgramScope::Word ? 1 : 2;
    const auto full = static_cast<std::uint8_t>(n - 1);
    for (std::size_t s = 0; s < streams; ++s) {
        std::uint32_t state = edges[0].tail[s];
        for (std::size_t k = 1; k < edges.size(); ++k) {
            const NgramEdge& edge = edges[k];
            // The n-grams that end among the first n - 1 elements of a range begin before it.
            const std::uint8_t head = std::min(edge.headLength[s], full);
            for (std::uint8_t j = 0; j < head; ++j) {
                state = ((state << kIdBits) | edge.head[s][j]) & mask;
                if (const std::uint32_t dense = map[state]) ++counts[dense - 1];
            }
            // A range shorter than that is all in its head, which has just been rolled in.
            if (head == full) state = edge.tail[s];
        }
    }
}

}  // namespace

void JoinNgramRanges(NgramMode mode, const std::vector<NgramEdge>& edges,
                     std::vector<NgramCount>& counts) {
    if (!mode.on() || edges.empty()) return;
    JoinRanges(mode.n, mode.scope, edges, counts.data());
    if (mode.withPairs && mode.n == 3) {
        JoinRanges(2, mode.scope, edges, counts.data() + PairsOffset());
    }
}

}  // namespace tallix
