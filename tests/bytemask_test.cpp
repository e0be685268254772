#include "common/bytemask.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct mark_case {
    const char *name;
    bool (*in)(unsigned char);
    bytemask (*mask)(const char *);
};

// The two masks the interpreters walk: zarvit's line ends, and mellox's
// line ends with its opcodes 1 to 5.
const mark_case marks[] = {
    {"line ends", [](unsigned char b) { return b == '\n'; },
     [](const char *p) { return bytes_equal(p, '\n'); }},
    {"line ends and opcodes", [](unsigned char b) { return b == '\n' || (b >= '1' && b <= '5'); },
     [](const char *p) { return bytes_equal(p, '\n') | bytes_between(p, '1', '5'); }},
};

TEST(bytemask, every_byte_value_at_every_offset_is_marked_exactly)
{
    for (const mark_case &c : marks) {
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

TEST(bytemask, short_chunk_looks_at_nothing_past_its_end)
{
    char block[mask_span];
    std::memset(block, '\n', sizeof block);
    for (std::size_t n = 0; n < mask_span; ++n) {
        bytemask m = chunkmask(block, block + n, marks[0].mask);
        EXPECT_EQ(m, n == 0 ? 0 : ~bytemask{0} >> (mask_span - n)) << n << " bytes";
    }
    EXPECT_EQ(chunkmask(block, block + mask_span, marks[0].mask), ~bytemask{0});
}

TEST(bytemask, lowest_mark_is_the_first_in_memory)
{
    char chunk[mask_span] = {};
    chunk[5] = chunk[9] = chunk[63] = '\n';
    bytemask m = bytes_equal(chunk, '\n');
    EXPECT_EQ(lowmark(m), 5u);
    EXPECT_EQ(lowmark(m & (m - 1)), 9u);
    EXPECT_EQ(lowmark(bytemask{1} << 63), 63u);
}

} // namespace
