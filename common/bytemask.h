// Block scanning 64 bytes at a time: a chunk of a block becomes a 64-bit
// mask with bit k set when byte k is one the loop acts on.  The loops then
// visit only the marked bytes (lowest bit first), with no test per byte and
// no branch on where in a word or a line they stand.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using bytemask = std::uint64_t;

constexpr std::size_t mask_span = 64;

#if defined(__SSE2__)

// Bit k set for every byte p[k] (k < 64) equal to c.
inline bytemask bytes_equal(const char *p, char c)
{
    const __m128i v = _mm_set1_epi8(c);
    bytemask m = 0;
    for (int i = 0; i < 4; ++i) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * i));
        auto bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, v)));
        m |= bytemask{bits} << (16 * i);
    }
    return m;
}

// Bit k set for every byte p[k] (k < 64) equal to c or from lo to hi.
inline bytemask bytes_equal_or_between(const char *p, char c, char lo, char hi)
{
    const __m128i vc = _mm_set1_epi8(c);
    const __m128i vlo = _mm_set1_epi8(lo);
    const __m128i vwidth = _mm_set1_epi8(static_cast<char>(hi - lo));
    bytemask m = 0;
    for (int i = 0; i < 4; ++i) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * i));
        // x - lo, taken unsigned, is at most hi - lo exactly when x is in range.
        __m128i off = _mm_sub_epi8(x, vlo);
        __m128i in = _mm_cmpeq_epi8(_mm_min_epu8(off, vwidth), off);
        __m128i hit = _mm_or_si128(in, _mm_cmpeq_epi8(x, vc));
        m |= bytemask{static_cast<unsigned>(_mm_movemask_epi8(hit))} << (16 * i);
    }
    return m;
}

#else

inline bytemask bytes_equal(const char *p, char c)
{
    bytemask m = 0;
    for (std::size_t k = 0; k < mask_span; ++k)
        m |= bytemask{p[k] == c} << k;
    return m;
}

inline bytemask bytes_equal_or_between(const char *p, char c, char lo, char hi)
{
    bytemask m = 0;
    for (std::size_t k = 0; k < mask_span; ++k) {
        auto b = static_cast<unsigned char>(p[k]);
        bool hit = p[k] == c || (b >= static_cast<unsigned char>(lo) && b <= static_cast<unsigned char>(hi));
        m |= bytemask{hit} << k;
    }
    return m;
}

#endif

// The chunk of a block at p, whose end is end: a chunk shorter than 64 bytes
// is read from a copy padded with zeros, so nothing past end is looked at.
// Zero bytes must not be among those the mask marks.
template <class Mark>
inline bytemask chunkmask(const char *p, const char *end, Mark mark)
{
    auto n = static_cast<std::size_t>(end - p);
    if (n >= mask_span)
        return mark(p);
    char pad[mask_span] = {};
    std::memcpy(pad, p, n);
    return mark(pad);
}

// The offset of the lowest marked byte of m, which is not 0.
inline std::size_t lowmark(bytemask m)
{
    return static_cast<std::size_t>(std::countr_zero(m));
}
