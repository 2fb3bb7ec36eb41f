#include "core/utf8_histogram.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tallix {

namespace {

// Bytes turned into counted bytes per round; the rounds run through the byte counter.
constexpr std::size_t kRound = 8192;

#if defined(__SSE2__)
inline __m128i Splat(int byte) { return _mm_set1_epi8(static_cast<char>(byte)); }

// Utf8CountedByte for the 16 bytes at cur, each with the byte before it at prev.
inline __m128i CountedBytes16(__m128i prev, __m128i cur) {
    const __m128i high = _mm_cmplt_epi8(cur, _mm_setzero_si128());  // bytes 0x80..0xFF
    const __m128i ascii = _mm_andnot_si128(high, cur);
    // Compared as signed bytes: 0x80 is -128, 0x90 is -112, 0xBF is -65.
    const __m128i in90toBF =
        _mm_and_si128(_mm_cmpgt_epi8(cur, Splat(0x8F)), _mm_cmplt_epi8(cur, Splat(0xC0)));
    const __m128i in80to8F = _mm_cmplt_epi8(cur, Splat(0x90));
    const __m128i afterD0 = _mm_or_si128(
        _mm_and_si128(in90toBF, _mm_add_epi8(cur, Splat(0x30))),
        _mm_and_si128(_mm_cmpeq_epi8(cur, Splat(0x81)), Splat(168)));
    const __m128i afterD1 = _mm_or_si128(
        _mm_and_si128(in80to8F, _mm_add_epi8(cur, Splat(0x70))),
        _mm_and_si128(_mm_cmpeq_epi8(cur, Splat(0x91)), Splat(184)));
    const __m128i leadD0 = _mm_cmpeq_epi8(prev, Splat(0xD0));
    const __m128i leadD1 = _mm_cmpeq_epi8(prev, Splat(0xD1));
    return _mm_or_si128(ascii, _mm_or_si128(_mm_and_si128(leadD0, afterD0),
                                            _mm_and_si128(leadD1, afterD1)));
}
#endif

// out[i] = Utf8CountedByte(data[i - 1], data[i]), with `before` in front of data[0].
void CountedBytes(const std::uint8_t* data, std::size_t size, std::uint8_t before,
                  std::uint8_t* out) {
    if (size == 0) return;
    out[0] = Utf8CountedByte(before, data[0]);
    std::size_t i = 1;
#if defined(__SSE2__)
    for (; i + 16 <= size; i += 16) {
        const __m128i prev = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i - 1));
        const __m128i cur = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), CountedBytes16(prev, cur));
    }
#endif
    for (; i < size; ++i) out[i] = Utf8CountedByte(data[i - 1], data[i]);
}

}  // namespace

void Utf8Histogram::Clear() {
    bytes_.Clear();
    last_ = 0;
}

void Utf8Histogram::Add(const std::uint8_t* data, std::size_t size) {
    alignas(16) std::uint8_t counted[kRound];
    while (size > 0) {
        const std::size_t n = std::min(size, kRound);
        CountedBytes(data, n, last_, counted);
        bytes_.Add(counted, n);
        last_ = data[n - 1];
        data += n;
        size -= n;
    }
}

}  // namespace tallix
