#include "common/textbuf.h"

#include "common/bytemask.h"

char *clearstr(char *str)
{
    std::memset(str, 0, textbuf_size);
    return str;
}

// The first byte of [s, end) that is not NUL, or end: a run of NULs is
// passed 64 bytes at a time.
static const char *skipnul(const char *s, const char *end)
{
    for (; s < end; s += mask_span) {
        // Padding past end is NUL too, so it is never taken for a kept byte.
        bytemask kept = ~chunkmask(s, end, [](const char *p) { return bytes_equal(p, '\0'); });
        if (kept != 0)
            return s + lowmark(kept);
    }
    return end;
}

std::size_t appendtext(char *buf, std::size_t len, const char *s, std::size_t n, std::size_t limit)
{
    // Only what fits is looked at, so a long span costs no more than the
    // room left.  A NUL would end the string early: the runs around NULs
    // are copied whole and the NULs between them passed in bulk, so a span
    // costs the text it keeps, not a step per NUL.
    const char *end = s + n;
    while (s < end && len < limit) {
        std::size_t take = static_cast<std::size_t>(end - s);
        if (take > limit - len)
            take = limit - len;
        const char *z = static_cast<const char *>(std::memchr(s, '\0', take));
        std::size_t run = z ? static_cast<std::size_t>(z - s) : take;
        std::memcpy(buf + len, s, run);
        len += run;
        if (!z)
            break;
        s = skipnul(z, end);
    }
    buf[len] = '\0';
    return len;
}
