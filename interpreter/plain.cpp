#include "interpreter/plain.h"

#include <cstring>

void zarvit_start(zarvit_state &z, char *buffer1, char *buffer2)
{
    z.t = {clearstr(buffer1), clearstr(buffer2), 0, 0};
    z.nl = 1;
    z.record = 0;
}

namespace {

// A line's first character, which is its opcode; a line end there is an
// empty line, which does nothing.
bool first(zarvit_state &z, char c, console &con)
{
    z.nl = c == '\n';
    if (c == '1')
        z.record = 1;
    else if (c == '6')
        con_put(con, "\n", 1);
    else
        textop(c, z.t, con);
    return con.werr == 0;
}

// More of a line after its first character, [p, stop): recorded (its NULs
// left out, up to the cap) or passed over.  The line end is never recorded.
void rest(zarvit_state &z, const char *p, const char *stop)
{
    if (z.record == 1) {
        z.t.len1 = appendtext(z.t.buffer1, z.t.len1, p, static_cast<std::size_t>(stop - p),
                              textbuf_max);
        checktext(z.t.buffer1, z.t.len1);
    }
}

void lineend(zarvit_state &z)
{
    z.record = 0;
    z.nl = 1;
}

} // namespace

bool zarvit_plain(zarvit_state &z, const char *p, const char *end, console &con)
{
    while (p < end) {
        if (z.nl == 1) {
            if (!first(z, *p++, con))
                return false;
            continue;
        }
        const char *lf = static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        rest(z, p, lf ? lf : end);
        if (!lf)
            break;
        lineend(z);
        p = lf + 1;
    }
    return true;
}

bool zarvit_line(zarvit_state &z, const char *line, const char *lf, console &con)
{
    if (!first(z, *line, con))
        return false;
    if (line < lf) {
        rest(z, line + 1, lf);
        lineend(z);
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
