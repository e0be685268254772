#include "interpreter/loop.h"

#include "common/textbuf.h"

#include <cstring>

// Passes over the rest of the line, its line end included.
static void skipline(dostext &src)
{
    do {
        const char *lf = static_cast<const char *>(std::memchr(src.pos, '\n', src.end - src.pos));
        if (lf) {
            src.pos = lf + 1;
            return;
        }
    } while (dostext_fill(src));
}

// Appends the rest of the line, up to its line end, to buffer1.
static void recordline(dostext &src, char *buffer1)
{
    do {
        const char *lf = static_cast<const char *>(std::memchr(src.pos, '\n', src.end - src.pos));
        const char *stop = lf ? lf : src.end;
        appendspan(buffer1, src.pos, stop - src.pos, textbuf_max);
        if (lf) {
            src.pos = lf + 1;
            return;
        }
    } while (dostext_fill(src));
}

void run_zarvit(dostext &src, console &con)
{
    textbuf buffer1, buffer2;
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
            recordline(src, buffer1);
            continue;
        case '2':
            con_write(con, buffer1, std::strlen(buffer1));
            clearstr(buffer1);
            break;
        case '3':
            con_readword(con, buffer1);
            break;
        case '4':
            std::strcpy(clearstr(buffer2), buffer1);
            clearstr(buffer1);
            break;
        case '5':
            std::strcpy(clearstr(buffer1), buffer2);
            clearstr(buffer2);
            break;
        case '6':
            con_write(con, "\n", 1);
            break;
        default:
            break;
        }
        if (con.werr)
            return;
        skipline(src);
    }
}
