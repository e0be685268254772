#include "common/textbuf.h"

char *clearstr(char *str)
{
    std::memset(str, 0, textbuf_size);
    return str;
}

std::size_t appendspan(char *buf, std::size_t len, const char *s, std::size_t n, std::size_t limit)
{
    // Only what fits is looked at, so a long span costs no more than the
    // room left.  A NUL would end the string early: copy the runs around it.
    while (n > 0 && len < limit) {
        std::size_t take = n < limit - len ? n : limit - len;
        const char *z = static_cast<const char *>(std::memchr(s, 0, take));
        std::size_t run = z ? static_cast<std::size_t>(z - s) : take;
        std::memcpy(buf + len, s, run);
        len += run;
        if (!z)
            break;
        s = z + 1;
        n -= run + 1;
    }
    buf[len] = '\0';
    return len;
}
