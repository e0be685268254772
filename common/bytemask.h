// Block scanning 64 bytes at a time: a chunk of a block becomes a 64-bit
// mask with bit k set when byte k is one the loop acts on.  The loops then
// visit only the marked bytes (lowest bit first), with no test per byte and
// no branch on where in a word or a line they stand.
//
// This is the one place that knows the instruction set.  x86-64 always has
// SSE2; every other machine, and builds configured with
// -DZARVIT_PORTABLE=ON (which run the whole suite on it here too), use the
// plain loops.  Both are always compiled, so the tests hold each of them to
// the same reference.  On x86-64 the loops are built a second time for
// AVX2, which makes a mask from two loads instead of four, and the faster
// build is picked at start-up (common/scanpath.h).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && !defined(ZARVIT_PORTABLE)
#define ZARVIT_MASK_SSE2 1
#include <emmintrin.h>
#endif

// The AVX2 code is compiled for AVX2 function by function, between these
// two marks, so that nothing else of the program needs more than the
// baseline: what the marks enclose may run only where the processor has
// AVX2.  (Headers go before the first mark: their inline functions must be
// the same baseline code in every file.)  The BITS marks also allow BMI1,
// BMI2 and POPCNT, which the processors with AVX2 have (start-up asks for
// all four): they take a mark's bits in one instruction each, and a shift
// by a register's count without the count's copy into CL.
#if defined(ZARVIT_MASK_SSE2) && defined(__x86_64__)
#define ZARVIT_MASK_AVX2 1
#if defined(__clang__)
#define ZARVIT_AVX2_BEGIN _Pragma("clang attribute push(__attribute__((target(\"avx2\"))), apply_to = function)")
#define ZARVIT_AVX2_BITS_BEGIN                                                                     \
    _Pragma("clang attribute push(__attribute__((target(\"avx2,bmi,bmi2,popcnt\"))), apply_to = function)")
#define ZARVIT_AVX2_END _Pragma("clang attribute pop")
#else
#define ZARVIT_AVX2_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define ZARVIT_AVX2_BITS_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx2,bmi,bmi2,popcnt\")")
#define ZARVIT_AVX2_END _Pragma("GCC pop_options")
#endif
#endif

using bytemask = std::uint64_t;

constexpr std::size_t mask_span = 64;

// Listing a mask's marks: the offsets of the set bits of each byte value,
// lowest first, and how many there are.  A mask is listed a byte at a
// time, each byte with one copy of eight offsets whatever it holds, so
// that no branch depends on how many marks there are.
constexpr std::size_t list_group = 8;

struct bitlist {
    alignas(16) std::uint16_t at[256][list_group];
    std::uint8_t count[256];
};

inline constexpr bitlist bitlists = [] {
    bitlist t{};
    for (unsigned v = 0; v < 256; ++v) {
        unsigned n = 0;
        for (unsigned k = 0; k < list_group; ++k)
            if (v >> k & 1)
                t.at[v][n++] = static_cast<std::uint16_t>(k);
        t.count[v] = static_cast<std::uint8_t>(n);
    }
    return t;
}();

// The offset of the lowest marked byte of m, or 63 when m is empty: the
// loops that take a mark whether or not there is one use it
// unconditionally and drop what was no mark.
inline std::size_t lowmark(bytemask m)
{
    return static_cast<std::size_t>(std::countr_zero(m | bytemask{1} << 63));
}

// The same for an m known to hold a mark: no guard for the empty mask.
inline std::size_t firstmark(bytemask m)
{
    return static_cast<std::size_t>(__builtin_ctzll(m));
}

namespace portable {

// Bit k set for every byte p[k] (k < 64) equal to c.
inline bytemask bytes_equal(const char *p, char c)
{
    bytemask m = 0;
    for (std::size_t k = 0; k < mask_span; ++k)
        m |= bytemask{p[k] == c} << k;
    return m;
}

// Bit k set for every byte p[k] (k < 64) from lo to hi.
inline bytemask bytes_between(const char *p, char lo, char hi)
{
    bytemask m = 0;
    for (std::size_t k = 0; k < mask_span; ++k) {
        auto b = static_cast<unsigned char>(p[k]);
        bool hit = b >= static_cast<unsigned char>(lo) && b <= static_cast<unsigned char>(hi);
        m |= bytemask{hit} << k;
    }
    return m;
}

// The same as bytes_equal, for chunks that mostly hold no such byte.
inline bytemask sparse_equal(const char *p, char c)
{
    return bytes_equal(p, c);
}

// Appends the offsets of the marks of m, counted from at, to the count
// offsets at list, and returns the new count.  Writes up to list_group
// entries past the new count too, which the next call overwrites.
inline std::size_t list_marks(std::uint16_t *list, std::size_t count, bytemask m, unsigned at)
{
    for (std::size_t g = 0; g < sizeof m; ++g) {
        unsigned v = static_cast<unsigned>(m >> (list_group * g)) & 0xff;
        for (std::size_t k = 0; k < list_group; ++k)
            list[count + k] = static_cast<std::uint16_t>(bitlists.at[v][k] + at + list_group * g);
        count += bitlists.count[v];
    }
    return count;
}

// A copy of n bytes, from and to apart.
template <std::size_t n>
inline void copy_fixed(char *to, const char *from)
{
    std::memcpy(to, from, n);
}

// Packs the eight bytes at in whose bits are set in kept to out, by the
// offsets of the kept ones, and returns the end of them.  Stores eight.
inline char *pack_group(char *out, const char *in, unsigned kept)
{
    const std::uint16_t *at = bitlists.at[kept];
    for (std::size_t k = 0; k < list_group; ++k)
        out[k] = in[at[k]];
    return out + bitlists.count[kept];
}

// Packs the bytes of the chunk at in whose bits are set in kept to out,
// in order, and returns the end of them.  May store up to 64 bytes at out.
inline char *pack_kept(char *out, const char *in, bytemask kept)
{
    for (std::size_t g = 0; g < mask_span; g += list_group)
        out = pack_group(out, in + g, static_cast<unsigned>(kept >> g) & 0xff);
    return out;
}

// Turns every carriage return among the 64 bytes at p that comes right
// before a line end into a line end (reads p[64] as well).
inline void lf_for_crlf(char *p)
{
    for (std::size_t k = 0; k < mask_span; ++k)
        if (p[k] == '\r' && p[k + 1] == '\n')
            p[k] = '\n';
}

// How many marks m holds.  Where the processor may lack POPCNT (the
// baseline path) std::popcount is a call into the compiler's runtime: a
// few shifts and a multiply inline instead.  (The call showed as a tenth
// of NUL-heavy text's time there, but the count costs that much inline
// too: no faster, one call fewer.)
inline unsigned markcount(bytemask m)
{
    m -= m >> 1 & 0x5555555555555555u;
    m = (m & 0x3333333333333333u) + (m >> 2 & 0x3333333333333333u);
    m = (m + (m >> 4)) & 0x0f0f0f0f0f0f0f0fu;
    return static_cast<unsigned>((m * 0x0101010101010101u) >> 56);
}

// Whether pack_kept costs less than a copy a dropped byte even where few
// are dropped (the table's packing here pays only where many are).
constexpr bool cheap_pack = false;

// lowmark where the count for an empty m may be 63 or 64, whichever is
// cheaper here.
inline std::size_t lowmark_loose(bytemask m)
{
    return lowmark(m);
}

} // namespace portable

#if defined(ZARVIT_MASK_SSE2)

namespace sse2 {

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

// bytes_equal for chunks that mostly hold no such byte: one test of the
// four compares together tells there is none, and the mask is built only
// when there is one.
inline bytemask sparse_equal(const char *p, char c)
{
    const __m128i v = _mm_set1_epi8(c);
    __m128i hit[4];
    for (int i = 0; i < 4; ++i)
        hit[i] = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * i)), v);
    __m128i any = _mm_or_si128(_mm_or_si128(hit[0], hit[1]), _mm_or_si128(hit[2], hit[3]));
    if (_mm_movemask_epi8(any) == 0)
        return 0;
    bytemask m = 0;
    for (int i = 0; i < 4; ++i)
        m |= bytemask{static_cast<unsigned>(_mm_movemask_epi8(hit[i]))} << (16 * i);
    return m;
}

// A range of bytes lo to hi as one signed comparison: x - lo + 128 wraps
// the range onto the lowest signed values, from -128 to width - 128, so x
// is in it when limit > x - shift.  all: the range is every byte.
struct byterange {
    char shift, limit;
    bool all;
};

inline byterange signed_range(char lo, char hi)
{
    auto width = static_cast<unsigned char>(hi - lo);
    return {static_cast<char>(static_cast<unsigned char>(lo) ^ 0x80), static_cast<char>(width - 127),
            width == 0xff};
}

inline bytemask bytes_between(const char *p, char lo, char hi)
{
    byterange r = signed_range(lo, hi);
    if (r.all)
        return ~bytemask{0};
    const __m128i shift = _mm_set1_epi8(r.shift), limit = _mm_set1_epi8(r.limit);
    bytemask m = 0;
    for (int i = 0; i < 4; ++i) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * i));
        __m128i in = _mm_cmpgt_epi8(limit, _mm_sub_epi8(x, shift));
        m |= bytemask{static_cast<unsigned>(_mm_movemask_epi8(in))} << (16 * i);
    }
    return m;
}

// As portable::list_marks, the eight offsets of a byte as one vector.
inline std::size_t list_marks(std::uint16_t *list, std::size_t count, bytemask m, unsigned at)
{
    __m128i from = _mm_set1_epi16(static_cast<short>(at));
    const __m128i step = _mm_set1_epi16(static_cast<short>(list_group));
    for (std::size_t g = 0; g < sizeof m; ++g) {
        unsigned v = static_cast<unsigned>(m >> (list_group * g)) & 0xff;
        __m128i offs = _mm_load_si128(reinterpret_cast<const __m128i *>(bitlists.at[v]));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(list + count), _mm_add_epi16(offs, from));
        from = _mm_add_epi16(from, step);
        count += bitlists.count[v];
    }
    return count;
}

// As portable::lf_for_crlf, each 16 bytes beside those a byte on, all
// read before any is written: a carriage return xor 7 is a line end.
inline void lf_for_crlf(char *p)
{
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), flip = _mm_set1_epi8('\r' ^ '\n');
    __m128i x[4], next[4];
    for (int i = 0; i < 4; ++i) {
        x[i] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * i));
        next[i] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * i + 1));
    }
    for (int i = 0; i < 4; ++i) {
        __m128i at = _mm_and_si128(_mm_cmpeq_epi8(x[i], cr), _mm_cmpeq_epi8(next[i], lf));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(p + 16 * i), _mm_xor_si128(x[i], _mm_and_si128(at, flip)));
    }
}

// As portable::pack_kept, but a 16 bytes whose every other byte is kept
// (text with a NUL beside every character, whichever side) packed at once:
// the kept bytes as the low halves of 16-bit words, saturated to bytes.
inline char *pack_kept(char *out, const char *in, bytemask kept)
{
    const __m128i low = _mm_set1_epi16(0x00ff);
    for (std::size_t g = 0; g < mask_span; g += 16) {
        auto k = static_cast<unsigned>(kept >> g & 0xffff);
        if (k == 0x5555 || k == 0xaaaa) {
            __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + g));
            x = k == 0x5555 ? _mm_and_si128(x, low) : _mm_srli_epi16(x, 8);
            _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(x, x));
            out += 8;
            continue;
        }
        for (std::size_t h = g; h < g + 16; h += list_group)
            out = portable::pack_group(out, in + h, static_cast<unsigned>(kept >> h) & 0xff);
    }
    return out;
}

using portable::copy_fixed;
using portable::lowmark_loose;
using portable::markcount;
using portable::cheap_pack;

} // namespace sse2

namespace mask_isa = sse2;
constexpr const char *mask_isa_name = "sse2";

#else

namespace mask_isa = portable;
constexpr const char *mask_isa_name = "portable";

#endif

inline bytemask bytes_equal(const char *p, char c)
{
    return mask_isa::bytes_equal(p, c);
}

inline bytemask bytes_between(const char *p, char lo, char hi)
{
    return mask_isa::bytes_between(p, lo, hi);
}

inline bytemask sparse_equal(const char *p, char c)
{
    return mask_isa::sparse_equal(p, c);
}

// The chunk of a block at p, whose end is end: a chunk shorter than 64 bytes
// is read from a copy padded with zeros, so nothing past end is looked at.
// Zero bytes must not be among those the mask marks.
template <class Mark>
[[gnu::always_inline]] inline bytemask chunkmask(const char *p, const char *end, Mark mark)
{
    auto n = static_cast<std::size_t>(end - p);
    if (n >= mask_span)
        return mark(p);
    char pad[mask_span] = {};
    std::memcpy(pad, p, n);
    return mark(pad);
}

// The marks of words (a mask per 64 bytes, in order) from bit t on: at
// least 57 of them, zero above.  words[t / 64 + 1] must exist.
inline bytemask marks_from(const bytemask *words, std::size_t t)
{
#if defined(ZARVIT_MASK_SSE2)
    // x86 keeps the words in memory order: eight bytes from t's byte.
    bytemask m;
    std::memcpy(&m, reinterpret_cast<const char *>(words) + t / 8, sizeof m);
    return m >> t % 8;
#else
    std::size_t w = t / mask_span, k = t % mask_span;
    // Shifting twice keeps the count below 64 when k is 0.
    return words[w] >> k | (words[w + 1] << 1) << (63 - k);
#endif
}

// A loop's file is built once for the baseline path and, where
// ZARVIT_MASK_AVX2 is, once more with ZARVIT_LOOP_AVX2 defined.  Between
// ZARVIT_LOOP_BEGIN (or ZARVIT_LOOP_BITS_BEGIN) and ZARVIT_LOOP_END it
// scans with loop_isa, and its entry point is named by ZARVIT_LOOP_ENTRY.
#if defined(ZARVIT_LOOP_AVX2)
#if !defined(ZARVIT_MASK_AVX2)
#error "the AVX2 loops are built only for x86-64 with SSE2 scanning"
#endif
#define ZARVIT_LOOP_BEGIN ZARVIT_AVX2_BEGIN
#define ZARVIT_LOOP_BITS_BEGIN ZARVIT_AVX2_BITS_BEGIN
#define ZARVIT_LOOP_END ZARVIT_AVX2_END
#define ZARVIT_LOOP_ENTRY(name) name##_avx2
#include "common/bytemask_avx2.h"
namespace loop_isa = avx2;
#else
#define ZARVIT_LOOP_BEGIN
#define ZARVIT_LOOP_BITS_BEGIN
#define ZARVIT_LOOP_END
#define ZARVIT_LOOP_ENTRY(name) name##_base
namespace loop_isa = mask_isa;
#endif
