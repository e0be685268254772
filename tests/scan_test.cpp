#include "common/scan.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct range_case {
    unsigned lo, hi;
};

// The ranges the interpreters scan for: the line end, the NUL, mellox's opcodes.
const range_case ranges[] = {{'\n', '\n'}, {0, 0}, {'1', '5'}};

scanword wordof(const unsigned char (&bytes)[8])
{
    char s[8];
    std::memcpy(s, bytes, 8);
    return loadword(s);
}

TEST(scan, every_byte_value_at_every_offset_is_marked_exactly)
{
    for (const range_case &r : ranges) {
        // Backgrounds on both sides of the range and with the top bit set,
        // where a carry or a borrow between bytes would show.
        const unsigned backgrounds[] = {(r.lo - 1u) & 0xff, r.hi + 1, r.lo | 0x80, r.hi | 0x80, 0xff, 0x7f};
        for (unsigned bg : backgrounds) {
            for (unsigned off = 0; off < 8; ++off) {
                for (unsigned v = 0; v < 256; ++v) {
                    unsigned char bytes[8];
                    std::memset(bytes, static_cast<int>(bg), 8);
                    bytes[off] = static_cast<unsigned char>(v);
                    scanword m = bytes_between(wordof(bytes), r.lo, r.hi);
                    for (unsigned k = 0; k < 8; ++k) {
                        bool marked = (m >> (8 * k + 7) & 1) != 0;
                        bool in = bytes[k] >= r.lo && bytes[k] <= r.hi;
                        ASSERT_EQ(marked, in) << "range " << r.lo << ".." << r.hi << " value " << v
                                              << " at " << off << " over " << bg << ", byte " << k;
                    }
                    if (bytes[off] >= r.lo && bytes[off] <= r.hi) {
                        ASSERT_EQ(firstmark(m), off);
                    }
                }
            }
        }
        EXPECT_EQ(bytes_between(~scanword{0}, r.lo, r.hi), 0u);
    }
}

TEST(scan, first_mark_is_the_first_in_memory)
{
    const unsigned char bytes[8] = {'a', 'b', '\n', 'c', '\n', 'd', 'e', '\n'};
    EXPECT_EQ(firstmark(bytes_between(wordof(bytes), '\n', '\n')), 2u);
}

} // namespace
