/*
 * Compares the first bytes of a program with a table of byte-order marks, in table order, and
 * turns the first match into a skip count or a refusal.
 */
#include "common/bom.h"

#include <cstring>

namespace {

struct mark {
    const char *bytes;
    // Stored because two marks contain NUL bytes, where strlen would stop short.
    std::size_t len;
    const char *refusal;
};

// UTF-32LE's mark begins with UTF-16LE's, so it is tried first.
const mark marks[] = {
    {"\xEF\xBB\xBF", 3, nullptr},
    {"\xFF\xFE\0\0", 4, "encoded in UTF-32LE; save it as UTF-8 or ANSI"},
    {"\0\0\xFE\xFF", 4, "encoded in UTF-32BE; save it as UTF-8 or ANSI"},
    {"\xFF\xFE", 2, "encoded in UTF-16LE; save it as UTF-8 or ANSI"},
    {"\xFE\xFF", 2, "encoded in UTF-16BE; save it as UTF-8 or ANSI"},
};

} // namespace

bom bom_check(const char *head, std::size_t n)
{
    for (const mark &m : marks)
        if (n >= m.len && std::memcmp(head, m.bytes, m.len) == 0)
            return {m.refusal ? 0 : m.len, m.refusal};
    return {0, nullptr};
}
