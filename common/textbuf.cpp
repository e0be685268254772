#include "common/textbuf.h"

#include <cstring>

char *clearstr(char *str)
{
    std::memset(str, 0, textbuf_size);
    return str;
}

char *appendspan(char *buf, const char *s, std::size_t n, std::size_t limit)
{
    std::size_t len = std::strlen(buf);
    // A NUL inside the span would end the string early; copying whole runs
    // between NULs keeps the common case a single memcpy.
    while (n > 0 && len < limit) {
        const char *z = static_cast<const char *>(std::memchr(s, 0, n));
        std::size_t run = z ? static_cast<std::size_t>(z - s) : n;
        std::size_t take = run < limit - len ? run : limit - len;
        std::memcpy(buf + len, s, take);
        len += take;
        if (!z || take < run)
            break;
        s = z + 1;
        n -= run + 1;
    }
    buf[len] = '\0';
    return buf;
}
