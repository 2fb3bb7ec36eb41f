#include "core/utf8_histogram.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TALLIX_UTF8_AVX2 1
#endif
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
    const __m128i afterD0 =
        _mm_or_si128(_mm_and_si128(in90toBF, _mm_add_epi8(cur, Splat(0x30))),
                     _mm_and_si128(_mm_cmpeq_epi8(cur, Splat(0x81)), Splat(168)));
    const __m128i afterD1 =
        _mm_or_si128(_mm_and_si128(in80to8F, _mm_add_epi8(cur, Splat(0x70))),
                     _mm_and_si128(_mm_cmpeq_epi8(cur, Splat(0x91)), Splat(184)));
    const __m128i leadD0 = _mm_cmpeq_epi8(prev, Splat(0xD0));
    const __m128i leadD1 = _mm_cmpeq_epi8(prev, Splat(0xD1));
    return _mm_or_si128(
        ascii, _mm_or_si128(_mm_and_si128(leadD0, afterD0), _mm_and_si128(leadD1, afterD1)));
}
#endif

#if defined(TALLIX_UTF8_AVX2)
__attribute__((target("avx2"))) inline __m256i Splat32(int byte) {
    return _mm256_set1_epi8(static_cast<char>(byte));
}

// CountedBytes16 on 32 bytes at a time, from data[1] on; returns where it stopped.
__attribute__((target("avx2"))) std::size_t CountedBytesAvx2(const std::uint8_t* data,
                                                             std::size_t size, std::uint8_t* out) {
    std::size_t i = 1;
    for (; i + 32 <= size; i += 32) {
        const __m256i prev = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i - 1));
        const __m256i cur = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
        const __m256i high = _mm256_cmpgt_epi8(_mm256_setzero_si256(), cur);
        const __m256i ascii = _mm256_andnot_si256(high, cur);
        const __m256i in90toBF = _mm256_and_si256(_mm256_cmpgt_epi8(cur, Splat32(0x8F)),
                                                  _mm256_cmpgt_epi8(Splat32(0xC0), cur));
        const __m256i in80to8F = _mm256_cmpgt_epi8(Splat32(0x90), cur);
        const __m256i afterD0 =
            _mm256_or_si256(_mm256_and_si256(in90toBF, _mm256_add_epi8(cur, Splat32(0x30))),
                            _mm256_and_si256(_mm256_cmpeq_epi8(cur, Splat32(0x81)), Splat32(168)));
        const __m256i afterD1 =
            _mm256_or_si256(_mm256_and_si256(in80to8F, _mm256_add_epi8(cur, Splat32(0x70))),
                            _mm256_and_si256(_mm256_cmpeq_epi8(cur, Splat32(0x91)), Splat32(184)));
        const __m256i leadD0 = _mm256_cmpeq_epi8(prev, Splat32(0xD0));
        const __m256i leadD1 = _mm256_cmpeq_epi8(prev, Splat32(0xD1));
        const __m256i counted = _mm256_or_si256(
            ascii,
            _mm256_or_si256(_mm256_and_si256(leadD0, afterD0), _mm256_and_si256(leadD1, afterD1)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), counted);
    }
    return i;
}

bool HaveAvx2() {
    static const bool have = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return have;
}
#endif

// out[i] = Utf8CountedByte(data[i - 1], data[i]), with `before` in front of data[0].
void CountedBytes(const std::uint8_t* data, std::size_t size, std::uint8_t before,
                  std::uint8_t* out) {
    if (size == 0) return;
    out[0] = Utf8CountedByte(before, data[0]);
    std::size_t i = 1;
#if defined(TALLIX_UTF8_AVX2)
    if (HaveAvx2()) i = CountedBytesAvx2(data, size, out);
#endif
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
