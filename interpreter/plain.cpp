#include "interpreter/plain.h"

#include <cstring>

void zarvit_start(zarvit_state &z, char *buffer1, char *buffer2)
{
    z.t = {clearstr(buffer1), clearstr(buffer2), 0, 0};
    z.nl = 1;
    z.record = 0;
}

bool zarvit_plain(zarvit_state &z, const char *p, const char *end, console &con)
{
    while (p < end) {
        if (z.nl == 1) {
            // Only a line's first character is its opcode; a line end
            // there is an empty line, which does nothing.
            char c = *p++;
            z.nl = c == '\n';
            if (c == '1')
                z.record = 1;
            else if (c == '6')
                con_put(con, "\n", 1);
            else
                textop(c, z.t, con);
            if (con.werr != 0)
                return false;
            continue;
        }
        // The rest of the line: recorded (its NULs left out, up to the
        // cap) or passed over.  Its line end is never recorded.
        const char *lf = static_cast<const char *>(std::memchr(p, '\n', end - p));
        const char *stop = lf ? lf : end;
        if (z.record == 1) {
            z.t.len1 = appendtext(z.t.buffer1, z.t.len1, p, stop - p, textbuf_max);
            checktext(z.t.buffer1, z.t.len1);
        }
        if (!lf)
            break;
        z.record = 0;
        z.nl = 1;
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
