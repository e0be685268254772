#include "common/bytemask.h"
#include "common/bytemask_avx2.h"
#include "common/scanpath.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <bit>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// The masks the loops take of a chunk, each as a predicate on a byte and
// as the mask of every implementation compiled here: the plain loops
// always, SSE2 where the build has it, AVX2 where the processor has it too.
struct mark_case {
    const char *name;
    bool (*in)(unsigned char);
    bytemask (*mask)(const char *);
    bool avx2;
};

#define MARK_CASES(isa, needs)                                                                   \
    {#isa ": line ends", [](unsigned char b) { return b == '\n'; },                               \
     [](const char *p) { return isa::bytes_equal(p, '\n'); }, needs},                            \
    {#isa ": NULs", [](unsigned char b) { return b == 0; },                                       \
     [](const char *p) { return isa::bytes_equal(p, '\0'); }, needs},                            \
    {#isa ": 1s", [](unsigned char b) { return b == '1'; },                                       \
     [](const char *p) { return isa::bytes_equal(p, '1'); }, needs},                             \
    {#isa ": opcodes 1 to 6", [](unsigned char b) { return b >= '1' && b <= '6'; },               \
     [](const char *p) { return isa::bytes_between(p, '1', '6'); }, needs},                      \
    {#isa ": opcodes 2 to 5", [](unsigned char b) { return b >= '2' && b <= '5'; },               \
     [](const char *p) { return isa::bytes_between(p, '2', '5'); }, needs},                      \
    {#isa ": top half", [](unsigned char b) { return b >= 0x80; },                                \
     [](const char *p) { return isa::bytes_between(p, static_cast<char>(0x80), static_cast<char>(0xff)); }, needs}

const mark_case marks[] = {
    MARK_CASES(portable, false),
#if defined(ZARVIT_MASK_SSE2)
    MARK_CASES(sse2, false),
#endif
#if defined(ZARVIT_MASK_AVX2)
    MARK_CASES(avx2, true),
#endif
};

TEST(bytemask, every_byte_value_at_every_offset_is_marked_exactly)
{
    for (const mark_case &c : marks) {
        if (c.avx2 && !avx2_there())
            continue;
        // Backgrounds next to the marked values and with the top bit set,
        // where a signed or wrapped comparison would show.
        for (unsigned bg : {0x00u, 0x09u, 0x0bu, 0x30u, 0x36u, 0x80u, 0xb1u, 0xffu}) {
            for (std::size_t off = 0; off < mask_span; ++off) {
                for (unsigned v = 0; v < 256; ++v) {
                    char chunk[mask_span];
                    std::memset(chunk, static_cast<int>(bg), sizeof chunk);
                    chunk[off] = static_cast<char>(v);
                    bytemask m = c.mask(chunk);
                    bytemask want = 0;
                    for (std::size_t k = 0; k < mask_span; ++k)
                        want |= bytemask{c.in(static_cast<unsigned char>(chunk[k]))} << k;
                    ASSERT_EQ(m, want) << c.name << ": value " << v << " at " << off << " over " << bg;
                }
            }
        }
    }
}

TEST(bytemask, the_mask_for_sparse_line_ends_is_the_whole_mask)
{
    std::vector<bytemask (*)(const char *, char)> sparse = {portable::sparse_equal};
#if defined(ZARVIT_MASK_SSE2)
    sparse.push_back(sse2::sparse_equal);
#endif
#if defined(ZARVIT_MASK_AVX2)
    if (avx2_there())
        sparse.push_back(avx2::sparse_equal);
#endif
    for (auto mask : sparse) {
        for (unsigned bg : {0x00u, 0x0au, 0x0bu, 0x8au, 0xffu}) {
            char chunk[mask_span];
            std::memset(chunk, static_cast<int>(bg), sizeof chunk);
            ASSERT_EQ(mask(chunk, '\n'), bg == '\n' ? ~bytemask{0} : 0) << "over " << bg;
            for (std::size_t off = 0; off < mask_span; ++off) {
                for (unsigned v = 0; v < 256; ++v) {
                    chunk[off] = static_cast<char>(v);
                    ASSERT_EQ(mask(chunk, '\n'), portable::bytes_equal(chunk, '\n'))
                        << "value " << v << " at " << off << " over " << bg;
                }
                chunk[off] = static_cast<char>(bg);
            }
        }
    }
}

TEST(bytemask, short_chunk_looks_at_nothing_past_its_end)
{
    char block[mask_span];
    std::memset(block, '\n', sizeof block);
    auto lf = [](const char *p) { return bytes_equal(p, '\n'); };
    for (std::size_t n = 0; n < mask_span; ++n) {
        bytemask m = chunkmask(block, block + n, lf);
        EXPECT_EQ(m, n == 0 ? 0 : ~bytemask{0} >> (mask_span - n)) << n << " bytes";
    }
    EXPECT_EQ(chunkmask(block, block + mask_span, lf), ~bytemask{0});
}

// Words of marks as the loops keep them: a fixed pseudo-random pattern
// with runs of empty and full words among them.
std::vector<bytemask> sample_words()
{
    std::vector<bytemask> w;
    std::uint64_t x = 0x9e3779b97f4a7c15u;
    for (int k = 0; k < 12; ++k) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        w.push_back(k % 5 == 2 ? 0 : k % 5 == 4 ? ~bytemask{0} : x & (x >> 3));
    }
    w.push_back(bytemask{1} << 63);
    w.push_back(1);
    w.push_back(0);
    return w;
}

TEST(bytemask, marks_from_any_bit_are_those_that_follow_it)
{
    const std::vector<bytemask> words = sample_words();
    auto bit = [&](std::size_t i) { return (words[i / mask_span] >> (i % mask_span)) & 1; };
    // Every start but those of the last word, whose next word is needed.
    for (std::size_t t = 0; t < (words.size() - 1) * mask_span; ++t) {
        bytemask m = marks_from(words.data(), t);
        for (std::size_t j = 0; j < 57; ++j)
            ASSERT_EQ((m >> j) & 1, bit(t + j)) << "bit " << j << " from " << t;
    }
}

// Each implementation of a function compiled here, by its path's name: the
// plain code always, SSE2 where the build has it, AVX2 where the processor
// has it too.
template <class F>
std::vector<std::pair<const char *, F>> paths_of(F plain, F sse2, F avx2)
{
    std::vector<std::pair<const char *, F>> v = {{"portable", plain}};
    if (sse2)
        v.push_back({"sse2", sse2});
    if (avx2)
        v.push_back({"avx2", avx2});
    return v;
}
#if defined(ZARVIT_MASK_SSE2)
#define SSE2_IMPL(fn) &sse2::fn
#else
#define SSE2_IMPL(fn) nullptr
#endif
#if defined(ZARVIT_MASK_AVX2)
#define AVX2_IMPL(fn) (avx2_there() ? &avx2::fn : nullptr)
#else
#define AVX2_IMPL(fn) nullptr
#endif
#define EVERY_PATH(fn) paths_of<decltype(&portable::fn)>(&portable::fn, SSE2_IMPL(fn), AVX2_IMPL(fn))

TEST(bytemask, a_run_of_masks_lists_every_mark_once_in_order)
{
    const auto listers = EVERY_PATH(list_marks);
    // The words one after another, as a segment's chunks: each list goes
    // on where the one before ended, over what it wrote past its end.
    const std::vector<bytemask> words = sample_words();
    std::vector<std::uint16_t> want;
    for (std::size_t c = 0; c < words.size(); ++c)
        for (std::size_t k = 0; k < mask_span; ++k)
            if (words[c] >> k & 1)
                want.push_back(static_cast<std::uint16_t>(c * mask_span + k));
    for (const auto &[name, list] : listers) {
        std::vector<std::uint16_t> got(words.size() * mask_span + list_group, 0xeeee);
        std::size_t count = 0;
        for (std::size_t c = 0; c < words.size(); ++c) {
            std::size_t was = count;
            count = list(got.data(), count, words[c], static_cast<unsigned>(c * mask_span));
            ASSERT_EQ(count - was, static_cast<std::size_t>(std::popcount(words[c])))
                << name << ": word " << c;
        }
        got.resize(count);
        EXPECT_EQ(got, want) << name;
    }
}

// Packing keeps exactly the marked bytes, in order, on every path: the
// chunk's bytes are all different, so a byte from the wrong place shows.
TEST(bytemask, packing_keeps_the_marked_bytes_in_order)
{
    const auto packers = EVERY_PATH(pack_kept);
    char chunk[mask_span];
    for (std::size_t k = 0; k < mask_span; ++k)
        chunk[k] = static_cast<char>(0x40 + k);
    // And every other byte kept, on either side, by whole chunks and by
    // 16 bytes, some with one byte more or less (text with a NUL beside
    // every character, its line ends without one).
    std::vector<bytemask> masks = sample_words();
    for (bytemask m : {0x5555555555555555u, 0xaaaaaaaaaaaaaaaau, 0x5555aaaa5555aaaau, 0xaaaa5555aaab5555u,
                       0x55d5aaaa55555554u})
        masks.push_back(m);
    for (const auto &[name, pack] : packers)
        for (bytemask kept : masks) {
            std::string want;
            for (std::size_t k = 0; k < mask_span; ++k)
                if (kept >> k & 1)
                    want += chunk[k];
            char out[2 * mask_span];
            char *end = pack(out, chunk, kept);
            ASSERT_EQ(std::string(out, end), want) << name << ": mask " << std::hex << kept;
        }
}

} // namespace
