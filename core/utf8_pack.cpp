#include "core/utf8_pack.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define TALLIX_UTF8_AVX2 1
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tallix {

namespace {

// One code at a time; writes out[n] even for a 0 so that there is no branch.
std::size_t PackPlain(const std::uint8_t* data, std::size_t from, std::size_t size,
                      std::uint8_t* out, std::size_t n, std::uint64_t& continuations) {
    for (std::size_t i = from; i < size; ++i) {
        const std::uint8_t c = Utf8Code(data[i - 1], data[i]);
        out[n] = c;
        n += c != 0;
        continuations += (data[i] & 0xC0u) == 0x80u;
    }
    return n;
}

// The bytes that PackUtf8LetterCodes leaves out: the first byte of a two-byte character whose
// second byte follows.
constexpr bool BeginsPair(std::uint8_t b, std::uint8_t next) {
    return (b | 1) == 0xD1 && (next & 0xC0) == 0x80;
}

std::size_t LetterCodesPlain(const std::uint8_t* data, std::size_t from, std::size_t size,
                             std::uint8_t* out, std::size_t n) {
    for (std::size_t i = from; i < size; ++i) {
        out[n] = Utf8Code(data[i - 1], data[i]);
        n += static_cast<std::size_t>(!BeginsPair(data[i], data[i + 1]));
    }
    return n;
}

#if defined(__SSE2__)
inline __m128i Splat(int byte) { return _mm_set1_epi8(static_cast<char>(byte)); }

// Utf8Code for the 16 bytes at cur, each with the byte before it at prev; the codes are kept
// where `keep` is set and 0 elsewhere (a NUL byte is kept, as a 0).
inline __m128i Codes16(__m128i prev, __m128i cur, __m128i& keep) {
    // Compared as signed bytes: 0x80..0xBF are -128..-65.
    const __m128i second = _mm_cmplt_epi8(cur, Splat(0xC0));
    const __m128i ascii = _mm_cmpgt_epi8(cur, Splat(-1));
    const __m128i afterD1 = _mm_cmpeq_epi8(prev, Splat(0xD1));
    const __m128i afterLead = _mm_cmpeq_epi8(_mm_or_si128(prev, Splat(1)), Splat(0xD1));
    const __m128i up = _mm_and_si128(_mm_and_si128(afterD1, second), Splat(0x40));
    keep = _mm_or_si128(ascii, _mm_and_si128(afterLead, second));
    return _mm_and_si128(keep, _mm_add_epi8(cur, up));
}

// Codes 16 at a time, zeros kept: without a byte shuffle, leaving them out costs more than
// counting them.
std::size_t PackSse2(const std::uint8_t* data, std::size_t size, std::uint8_t* out, std::size_t n,
                     std::uint64_t& continuations) {
    std::size_t i = 1;
    for (; i + 16 <= size; i += 16, n += 16) {
        const __m128i prev = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i - 1));
        const __m128i cur = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        __m128i keep;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n), Codes16(prev, cur, keep));
        const auto second =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(cur, Splat(0xC0))));
        continuations += static_cast<unsigned>(__builtin_popcount(second));
    }
    return PackPlain(data, i, size, out, n, continuations);
}
#endif

#if defined(TALLIX_UTF8_AVX2)
// For each mask of 8 bytes, the pshufb indexes that gather the bytes whose bit is set to the
// front, in order; 0x80 (a zero) fills the rest. kGatherHigh does the same for bytes 8..15.
constexpr std::array<std::uint64_t, 256> GatherTable(std::uint64_t offset) {
    std::array<std::uint64_t, 256> table{};
    for (unsigned mask = 0; mask < 256; ++mask) {
        std::uint64_t entry = 0x8080808080808080ull;
        unsigned to = 0;
        for (unsigned bit = 0; bit < 8; ++bit) {
            if ((mask >> bit & 1u) == 0) continue;
            entry &= ~(std::uint64_t{0xFF} << (8 * to));
            entry |= (bit + offset) << (8 * to);
            ++to;
        }
        table[mask] = entry;
    }
    return table;
}
constexpr std::array<std::uint64_t, 256> kGatherLow = GatherTable(0);
constexpr std::array<std::uint64_t, 256> kGatherHigh = GatherTable(8);

__attribute__((target("avx2,popcnt"))) inline __m256i Splat32(int byte) {
    return _mm256_set1_epi8(static_cast<char>(byte));
}

// Writes the bytes of v whose bit in mask is set to out[n..), returns the new n. Two 8-byte
// stores: each may write up to 8 bytes past what it keeps, never past the 16 bytes of v.
__attribute__((target("avx2,popcnt"))) inline std::size_t Gather16(__m128i v, unsigned mask,
                                                                   std::uint8_t* out,
                                                                   std::size_t n) {
    const unsigned low = mask & 0xFFu, high = mask >> 8;
    const __m128i shuffle = _mm_set_epi64x(static_cast<long long>(kGatherHigh[high]),
                                           static_cast<long long>(kGatherLow[low]));
    const __m128i packed = _mm_shuffle_epi8(v, shuffle);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + n), packed);
    n += static_cast<std::size_t>(__builtin_popcount(low));
    const auto upper = _mm_extract_epi64(packed, 1);
    std::memcpy(out + n, &upper, sizeof upper);
    return n + static_cast<std::size_t>(__builtin_popcount(high));
}

// The codes of 32 bytes `cur` after the bytes `prev` (each one byte earlier): an ASCII byte is
// its own code, the second byte of a D0 or D1 pair its code (the D1 ones 0x40 up), other bytes 0.
struct Codes32 {
    __m256i codes;
    __m256i coded;   // 0xFF where a byte has a code
    __m256i second;  // 0xFF where a byte is 0x80..0xBF
};

__attribute__((target("avx2,popcnt"))) inline Codes32 CodesOf(__m256i prev, __m256i cur) {
    const __m256i second = _mm256_cmpgt_epi8(Splat32(0xC0), cur);
    const __m256i ascii = _mm256_cmpgt_epi8(cur, Splat32(-1));
    const __m256i afterD1 = _mm256_cmpeq_epi8(prev, Splat32(0xD1));
    const __m256i afterLead = _mm256_cmpeq_epi8(_mm256_or_si256(prev, Splat32(1)), Splat32(0xD1));
    const __m256i up = _mm256_and_si256(_mm256_and_si256(afterD1, second), Splat32(0x40));
    const __m256i coded = _mm256_or_si256(ascii, _mm256_and_si256(afterLead, second));
    return {_mm256_and_si256(coded, _mm256_add_epi8(cur, up)), coded, second};
}

// From data[1] on, n bytes being in out already. Every store stays inside out[0..size): before
// the 32 bytes at i no more than i bytes are kept, and each store spans at most 8.
__attribute__((target("avx2,popcnt"))) std::size_t PackAvx2(const std::uint8_t* data,
                                                            std::size_t size, std::uint8_t* out,
                                                            std::size_t n,
                                                            std::uint64_t& continuations) {
    std::size_t i = 1;
    // The continuation bytes are counted in byte lanes (each 0x80..0xBF subtracts -1), added up
    // every 255 steps, before a lane could overflow.
    __m256i seconds = _mm256_setzero_si256();
    while (i + 32 <= size) {
        const std::size_t stepsEnd = i + 255 * 32 < size ? i + 255 * 32 : size;
        __m256i lanes = _mm256_setzero_si256();
        for (; i + 32 <= stepsEnd; i += 32) {
            const __m256i prev = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i - 1));
            const __m256i cur = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
            const Codes32 c = CodesOf(prev, cur);
            const auto keep = static_cast<unsigned>(_mm256_movemask_epi8(c.coded));
            lanes = _mm256_sub_epi8(lanes, c.second);
            n = Gather16(_mm256_castsi256_si128(c.codes), keep & 0xFFFFu, out, n);
            n = Gather16(_mm256_extracti128_si256(c.codes, 1), keep >> 16, out, n);
        }
        seconds = _mm256_add_epi64(seconds, _mm256_sad_epu8(lanes, _mm256_setzero_si256()));
    }
    alignas(32) std::uint64_t sums[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(sums), seconds);
    continuations += sums[0] + sums[1] + sums[2] + sums[3];
    return PackPlain(data, i, size, out, n, continuations);
}

// PackUtf8LetterCodes from data[1] on; every store stays inside out[0..size + 16).
__attribute__((target("avx2,popcnt"))) std::size_t LetterCodesAvx2(const std::uint8_t* data,
                                                                   std::size_t size,
                                                                   std::uint8_t* out,
                                                                   std::size_t n) {
    std::size_t i = 1;
    for (; i + 32 <= size; i += 32) {
        const __m256i prev = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i - 1));
        const __m256i cur = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
        const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i + 1));
        const __m256i codes = CodesOf(prev, cur).codes;
        const __m256i lead = _mm256_cmpeq_epi8(_mm256_or_si256(cur, Splat32(1)), Splat32(0xD1));
        const __m256i pairs = _mm256_and_si256(lead, _mm256_cmpgt_epi8(Splat32(0xC0), next));
        const auto keep = ~static_cast<unsigned>(_mm256_movemask_epi8(pairs));
        n = Gather16(_mm256_castsi256_si128(codes), keep & 0xFFFFu, out, n);
        n = Gather16(_mm256_extracti128_si256(codes, 1), keep >> 16, out, n);
    }
    return LetterCodesPlain(data, i, size, out, n);
}

bool HaveAvx2() {
    static const bool have = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("popcnt") != 0;
    }();
    return have;
}
#endif

}  // namespace

std::size_t PackUtf8Codes(const std::uint8_t* data, std::size_t size, std::uint8_t before,
                          std::uint8_t* out, std::uint64_t& continuations, Utf8PackKernel kernel) {
    (void)kernel;  // one kernel only on some hosts
    if (size == 0) return 0;
    // The kernels start at data[1], which has a byte before it in data.
    out[0] = Utf8Code(before, data[0]);
    const std::size_t n = out[0] != 0;
    continuations += (data[0] & 0xC0u) == 0x80u;
#if defined(TALLIX_UTF8_AVX2)
    if (kernel == Utf8PackKernel::Fastest && HaveAvx2())
        return PackAvx2(data, size, out, n, continuations);
#endif
#if defined(__SSE2__)
    return PackSse2(data, size, out, n, continuations);
#else
    return PackPlain(data, 1, size, out, n, continuations);
#endif
}

std::size_t PackUtf8LetterCodes(const std::uint8_t* data, std::size_t size, std::uint8_t before,
                                std::uint8_t* out, Utf8PackKernel kernel) {
    (void)kernel;
    if (size == 0) return 0;
    out[0] = Utf8Code(before, data[0]);
    const std::size_t n = static_cast<std::size_t>(!BeginsPair(data[0], data[1]));
#if defined(TALLIX_UTF8_AVX2)
    if (kernel == Utf8PackKernel::Fastest && HaveAvx2()) return LetterCodesAvx2(data, size, out, n);
#endif
    return LetterCodesPlain(data, 1, size, out, n);
}

}  // namespace tallix
