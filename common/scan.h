// Word-at-a-time scanning: eight bytes of a block are tested at once by
// arithmetic that keeps each byte's result in that byte's top bit, so a
// scan costs no library call and no branch per byte.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

using scanword = std::uint64_t;

constexpr scanword scan_ones = ~scanword{0} / 0xff;   // 0x01 in every byte
constexpr scanword scan_tops = scan_ones * 0x80;      // 0x80 in every byte

inline scanword loadword(const char *p)
{
    scanword w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Sets the top bit of every byte of w whose value is from lo to hi (both
// below 0x80) and clears every other bit.  Each byte's sums stay below 0x100,
// so no carry reaches the next byte and every mark is exact.
constexpr scanword bytes_between(scanword w, unsigned lo, unsigned hi)
{
    scanword low = w & ~scan_tops;
    scanword atleast = low + scan_ones * (0x80 - lo);
    scanword above = low + scan_ones * (0x7f - hi);
    return atleast & ~above & ~w & scan_tops;
}

// The offset in memory of the first byte marked in m, which is not 0.
inline std::size_t firstmark(scanword m)
{
    if constexpr (std::endian::native == std::endian::little)
        return static_cast<std::size_t>(std::countr_zero(m)) / 8;
    else
        return static_cast<std::size_t>(std::countl_zero(m)) / 8;
}
