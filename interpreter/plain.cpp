/*
 * Runs program text in pieces that may end in the middle of a line: the state keeps whether a line
 * has begun and whether it records, so the next call goes on from there.
 */
#include "interpreter/plain.h"

#include <cstring>

void zarvit_start(zarvit_state &z, char *buffer1, char *buffer2)
{
    z.t = {clearstr(buffer1), clearstr(buffer2), 0, 0};
    z.nl = 1;
    z.record = 0;
    z.nonul = false;
}

bool zarvit_plain(zarvit_state &z, const char *p, const char *end, console &con)
{
    while (p < end) {
        if (z.nl == 1) {
            if (!zarvit_first(z, *p++, con))
                return false;
            continue;
        }
        // A line of one character has nothing more to look for.
        if (*p == '\n') {
            zarvit_lineend(z);
            ++p;
            continue;
        }
        const char *lf = static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        zarvit_rest(z, p, lf ? lf : end);
        // Here the line is still open, so nl and record keep their values and the next call's
        // bytes continue it.
        if (!lf)
            break;
        zarvit_lineend(z);
        p = lf + 1;
    }
    return true;
}

void run_zarvit_plain(dostext &src, console &con)
{
    textbuf buffer1, buffer2;
    zarvit_state z;
    zarvit_start(z, buffer1, buffer2);
    while (dostext_fill(src))
        if (!zarvit_plain(z, src.pos, src.end, con))
            return;
}
