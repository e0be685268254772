#include "interpreter/loop.h"

#include "common/scan.h"
#include "common/textbuf.h"

#include <cstring>

// The line end at or after p, or end when the block holds none.  Most
// lines are short, many an opcode alone: their line end is found in the
// first word without a library call; the rest of a longer line goes to
// memchr, which is faster over long spans.
static const char *findlf(const char *p, const char *end)
{
    if (end - p >= 8) {
        if (scanword m = bytes_between(loadword(p), '\n', '\n'))
            return p + firstmark(m);
        p += 8;
    }
    const char *lf = static_cast<const char *>(std::memchr(p, '\n', end - p));
    return lf ? lf : end;
}

// Passes over the rest of the line, its line end included.
static void skipline(dostext &src)
{
    do {
        const char *lf = findlf(src.pos, src.end);
        if (lf != src.end) {
            src.pos = lf + 1;
            return;
        }
    } while (dostext_fill(src));
}

// Appends the rest of the line, up to its line end, to buffer1.
static std::size_t recordline(dostext &src, char *buffer1, std::size_t len1)
{
    do {
        const char *lf = findlf(src.pos, src.end);
        len1 = appendspan(buffer1, len1, src.pos, lf - src.pos, textbuf_max);
        if (lf != src.end) {
            src.pos = lf + 1;
            return len1;
        }
    } while (dostext_fill(src));
    return len1;
}

void run_zarvit(dostext &src, console &con)
{
    textbuf buffer1, buffer2;
    std::size_t len1 = 0, len2 = 0;
    clearstr(buffer1);
    clearstr(buffer2);

    // Each pass starts at the first character of a line, the only one that
    // can be an opcode; the rest of the line is recorded or skipped whole.
    for (;;) {
        int c = dostext_getc(src);
        switch (c) {
        case -1:
            return;
        case '\n':
            continue;
        case '1':
            len1 = recordline(src, buffer1, len1);
            continue;
        case '2':
            con_put(con, buffer1, len1);
            cleartext(buffer1, len1);
            break;
        case '3':
            len1 = con_readword(con, buffer1);
            break;
        case '4':
            movetext(buffer2, len2, buffer1, len1);
            break;
        case '5':
            movetext(buffer1, len1, buffer2, len2);
            break;
        case '6':
            con_put(con, "\n", 1);
            break;
        default:
            break;
        }
        if (con.werr)
            return;
        skipline(src);
    }
}
