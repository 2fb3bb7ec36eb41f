#include "core/character_tally.h"

#include <algorithm>
#include <string_view>

#include "core/utf8.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define TALLIX_OTHERS_AVX2 1
#endif

namespace tallix {

void CharacterTally::Clear() {
    for (char32_t c : touched_) dense_[c] = 0;
    touched_.clear();
    sparse_.clear();
}

CharacterCounts CharacterTally::List() const {
    CharacterCounts out;
    out.reserve(touched_.size() + sparse_.size());
    for (char32_t c : touched_) {
        if (dense_[c] != 0) out.push_back({c, dense_[c]});
    }
    for (const auto& [c, n] : sparse_) {
        if (n != 0) out.push_back({c, n});
    }
    std::sort(out.begin(), out.end(),
              [](const CharacterCount& a, const CharacterCount& b) { return a.code < b.code; });
    return out;
}

namespace {

CharacterCounts SortedByCode(CharacterCounts counts) {
    std::sort(counts.begin(), counts.end(),
              [](const CharacterCount& x, const CharacterCount& y) { return x.code < y.code; });
    // Equal codes added up (a list of one file has none; two lists put together do).
    CharacterCounts out;
    out.reserve(counts.size());
    for (const CharacterCount& c : counts) {
        if (!out.empty() && out.back().code == c.code) {
            out.back().count += c.count;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace

// These run once a file: a short list sorted, rather than a tally that spans the alphabets.
CharacterCounts SingleByteCharacters(const ByteCounts& bytes, CodePage page) {
    const HighDecode& decode = *InfoOf(page).decode;
    CharacterCounts list;
    for (int b = 0; b < 256; ++b) {
        if (bytes[b] != 0) {
            list.push_back(
                {DecodeByte(decode, static_cast<std::uint8_t>(b)), static_cast<Count>(bytes[b])});
        }
    }
    return SortedByCode(std::move(list));
}

CharacterCounts Utf8TextCharacters(const ByteCounts& codes, const CharacterCounts& others) {
    CharacterCounts list = others;
    for (int code = 1; code < 256; ++code) {
        if (codes[code] == 0) continue;
        const char32_t c = code < 0x80   ? char32_t(code)
                           : code < 0xC0 ? char32_t(0x0400 + code - 0x80)
                                         : char32_t(0x0440 + code - 0xC0);
        list.push_back({c, static_cast<Count>(codes[code])});
    }
    return SortedByCode(std::move(list));
}

namespace {

bool IsContinuation(std::uint8_t b) { return (b & 0xC0) == 0x80; }

// A two-byte sequence that Utf8Codes count: 0xD0 or 0xD1 and a continuation byte.
bool CountedByCodes(const std::uint8_t* sequence, int length) {
    return length == 2 && (sequence[0] | 1) == 0xD1;
}

char32_t Decode(const std::uint8_t* sequence, int length) {
    const std::string_view text(reinterpret_cast<const char*>(sequence),
                                static_cast<std::size_t>(length));
    return DecodeUtf8(text, 0).codePoint;
}

#if defined(TALLIX_OTHERS_AVX2)
bool HaveAvx2() {
    static const bool have = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return have;
}

// Bit i set when p[i] is passed over: ASCII but NUL, or a byte of a two-byte sequence that
// begins with 0xD0 or 0xD1. Reads p[-1..33).
__attribute__((target("avx2"))) unsigned PassedOver(const std::uint8_t* p) {
    const __m256i prev = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p - 1));
    const __m256i cur = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
    const __m256i one = _mm256_set1_epi8(1);
    const __m256i d1 = _mm256_set1_epi8(static_cast<char>(0xD1));
    const __m256i below = _mm256_set1_epi8(static_cast<char>(0xC0));  // signed: -64
    const __m256i ascii = _mm256_cmpgt_epi8(cur, _mm256_setzero_si256());
    const __m256i lead = _mm256_cmpeq_epi8(_mm256_or_si256(cur, one), d1);
    const __m256i leadBefore = _mm256_cmpeq_epi8(_mm256_or_si256(prev, one), d1);
    const __m256i contNext = _mm256_cmpgt_epi8(below, next);
    const __m256i cont = _mm256_cmpgt_epi8(below, cur);
    const __m256i passed = _mm256_or_si256(
        ascii,
        _mm256_or_si256(_mm256_and_si256(lead, contNext), _mm256_and_si256(cont, leadBefore)));
    return static_cast<unsigned>(_mm256_movemask_epi8(passed));
}
#endif

}  // namespace

void Utf8OtherCharacters::Clear() {
    tally_.Clear();
    pendingSize_ = 0;
    pendingForeign_ = false;
}

void Utf8OtherCharacters::StartAfter(const std::uint8_t* before, std::size_t n) {
    pendingSize_ = 0;
    // A lead byte among the last bytes before the range whose sequence runs on into it.
    for (std::size_t k = std::min<std::size_t>(n, 3); k >= 1; --k) {
        const std::uint8_t* start = before + (n - k);
        if (*start >= 0xC0 && Utf8SequenceLength(start, k) == -1) {
            std::copy(start, start + k, pending_);
            pendingSize_ = k;
            pendingForeign_ = true;
            break;
        }
    }
}

std::size_t Utf8OtherCharacters::CompletePending(const std::uint8_t* data, std::size_t size) {
    std::uint8_t sequence[8];
    std::copy(pending_, pending_ + pendingSize_, sequence);
    const std::size_t more = std::min<std::size_t>(size, 4 - pendingSize_);
    std::copy(data, data + more, sequence + pendingSize_);
    const std::size_t have = pendingSize_ + more;
    const int length = Utf8SequenceLength(sequence, have);
    if (length < 0) {  // still cut short: all of data joins it
        std::copy(data, data + size, pending_ + pendingSize_);
        pendingSize_ += size;
        return size;
    }
    const std::size_t had = pendingSize_;
    pendingSize_ = 0;
    if (length > 0) {
        if (!pendingForeign_ && !CountedByCodes(sequence, length)) {
            tally_.Add(Decode(sequence, length), 1);
        }
        return static_cast<std::size_t>(length) - had;
    }
    // Broken by a byte of data: the bytes before it are each an invalid byte.
    if (!pendingForeign_) {
        for (std::size_t i = 0; i < had; ++i) tally_.Add(kInvalidByte + sequence[i], 1);
    }
    return 0;
}

void Utf8OtherCharacters::Add(const std::uint8_t* data, std::size_t size) {
    std::size_t from = 0;
    if (pendingSize_ > 0) {
        from = CompletePending(data, size);
        if (pendingSize_ > 0) return;
    }
    Scan(data, size, from);
}

void Utf8OtherCharacters::Scan(const std::uint8_t* data, std::size_t size, std::size_t i) {
    // i is always where a character begins.
    while (i < size) {
#if defined(TALLIX_OTHERS_AVX2)
        if (i >= 1 && i + 33 <= size && HaveAvx2()) {
            const unsigned passed = PassedOver(data + i);
            if (passed == 0xFFFFFFFFu) {
                i += 32;
                continue;
            }
            i += static_cast<std::size_t>(__builtin_ctz(~passed));
        }
#endif
        const std::uint8_t b = data[i];
        if (b < 0x80) {
            if (b == 0) tally_.Add(0, 1);
            ++i;
            continue;
        }
        if (IsContinuation(b)) {  // where a character should begin: a stray one
            tally_.Add(kInvalidByte + b, 1);
            ++i;
            continue;
        }
        const int length = Utf8SequenceLength(data + i, size - i);
        if (length < 0) {
            std::copy(data + i, data + size, pending_);
            pendingSize_ = size - i;
            pendingForeign_ = false;
            return;
        }
        if (length == 0) {
            tally_.Add(kInvalidByte + b, 1);
            ++i;
            continue;
        }
        if (!CountedByCodes(data + i, length)) tally_.Add(Decode(data + i, length), 1);
        i += static_cast<std::size_t>(length);
    }
}

void Utf8OtherCharacters::Finish(const std::uint8_t* after, std::size_t n) {
    if (pendingSize_ == 0) return;
    // The bytes after the range are the next range's; where they end the file before the
    // sequence is complete, they are counted here as invalid bytes, and the next range leaves
    // them to this one.
    if (n > 0) {
        CompletePending(after, n);
        if (pendingSize_ == 0) return;
    }
    // Cut short by the end of the text: each byte is an invalid one.
    if (!pendingForeign_) {
        for (std::size_t i = 0; i < pendingSize_; ++i) tally_.Add(kInvalidByte + pending_[i], 1);
    }
    pendingSize_ = 0;
}

}  // namespace tallix
