// The AVX2 masks (see common/bytemask.h), in a header of their own: the
// intrinsics' header costs a compiler more than half a second a file, which
// only the files that build AVX2 code should pay.
#pragma once

#include "common/bytemask.h"

#if defined(ZARVIT_MASK_AVX2)

#include <immintrin.h>

ZARVIT_AVX2_BEGIN
namespace avx2 {

// The two halves of a chunk's mask, from the byte masks of its halves.
inline bytemask joined(__m256i lo, __m256i hi)
{
    auto l = static_cast<std::uint32_t>(_mm256_movemask_epi8(lo));
    auto h = static_cast<std::uint32_t>(_mm256_movemask_epi8(hi));
    return bytemask{l} | bytemask{h} << 32;
}

inline __m256i half(const char *p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
}

inline bytemask bytes_equal(const char *p, char c)
{
    const __m256i v = _mm256_set1_epi8(c);
    return joined(_mm256_cmpeq_epi8(half(p), v), _mm256_cmpeq_epi8(half(p + 32), v));
}

inline bytemask sparse_equal(const char *p, char c)
{
    const __m256i v = _mm256_set1_epi8(c);
    __m256i lo = _mm256_cmpeq_epi8(half(p), v), hi = _mm256_cmpeq_epi8(half(p + 32), v);
    __m256i any = _mm256_or_si256(lo, hi);
    if (_mm256_testz_si256(any, any))
        return 0;
    return joined(lo, hi);
}

// A copy of n bytes, n a multiple of 16 and at least 32, from and to
// apart: in 32-byte moves, the last one 16 when n is an odd count of 16s,
// where memcpy would take 16 at a time.
template <std::size_t n>
inline void copy_fixed(char *to, const char *from)
{
    static_assert(n % 16 == 0 && n >= 32);
    __m256i wide[n / 32];
    for (std::size_t i = 0; i < n / 32; ++i)
        wide[i] = half(from + 32 * i);
    if constexpr (n % 32 != 0) {
        __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + n - 16));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + n - 16), tail);
    }
    for (std::size_t i = 0; i < n / 32; ++i)
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(to + 32 * i), wide[i]);
}

// As sse2::lf_for_crlf, 32 bytes a step.
inline void lf_for_crlf(char *p)
{
    const __m256i cr = _mm256_set1_epi8('\r'), lf = _mm256_set1_epi8('\n');
    const __m256i flip = _mm256_set1_epi8('\r' ^ '\n');
    __m256i x[2], next[2];
    for (int i = 0; i < 2; ++i) {
        x[i] = half(p + 32 * i);
        next[i] = half(p + 32 * i + 1);
    }
    for (int i = 0; i < 2; ++i) {
        __m256i at = _mm256_and_si256(_mm256_cmpeq_epi8(x[i], cr), _mm256_cmpeq_epi8(next[i], lf));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(p + 32 * i), _mm256_xor_si256(x[i], _mm256_and_si256(at, flip)));
    }
}

// Between the BITS marks, TZCNT counts 64 for an empty m in the one
// instruction.
inline std::size_t lowmark_loose(bytemask m)
{
    return static_cast<std::size_t>(std::countr_zero(m));
}

inline bytemask bytes_between(const char *p, char lo, char hi)
{
    sse2::byterange r = sse2::signed_range(lo, hi);
    if (r.all)
        return ~bytemask{0};
    const __m256i shift = _mm256_set1_epi8(r.shift), limit = _mm256_set1_epi8(r.limit);
    return joined(_mm256_cmpgt_epi8(limit, _mm256_sub_epi8(half(p), shift)),
                  _mm256_cmpgt_epi8(limit, _mm256_sub_epi8(half(p + 32), shift)));
}

using sse2::list_marks;

} // namespace avx2
ZARVIT_AVX2_END

// BMI2 comes with AVX2 on every processor the AVX2 path runs on.
ZARVIT_AVX2_BITS_BEGIN
namespace avx2 {

// Built for POPCNT, as the loops between the BITS marks: one instruction.
inline unsigned markcount(bytemask m)
{
    return static_cast<unsigned>(std::popcount(m));
}

// As portable::pack_kept, eight bytes a step: PDEP spreads a byte of the
// mask to a byte mask, PEXT gathers the kept bytes of eight.  Cheap enough
// to pack any chunk that drops a byte at all.
constexpr bool cheap_pack = true;

inline char *pack_kept(char *out, const char *in, bytemask kept)
{
    for (std::size_t g = 0; g < mask_span; g += 8) {
        std::uint64_t word, k = kept >> g & 0xff;
        std::memcpy(&word, in + g, sizeof word);
        std::uint64_t bytes = _pdep_u64(k, 0x0101010101010101u) * 0xff;
        std::uint64_t packed = _pext_u64(word, bytes);
        std::memcpy(out, &packed, sizeof packed);
        out += std::popcount(k);
    }
    return out;
}

} // namespace avx2
ZARVIT_AVX2_END

#endif
