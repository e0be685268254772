#include "interpreter/loop.h"

#include "common/bytemask.h"
#include "common/textbuf.h"

#include <cstring>

namespace {

struct buffers {
    textbuf buffer1, buffer2;
    std::size_t len1 = 0, len2 = 0;

    void check() const
    {
        checktext(buffer1, len1);
        checktext(buffer2, len2);
    }
};

// The line end at or after p, or end when the block holds none.
const char *findlf(const char *p, const char *end)
{
    const char *lf = static_cast<const char *>(std::memchr(p, '\n', end - p));
    return lf ? lf : end;
}

// Passes over the rest of the line, its line end included.
void skipline(dostext &src)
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
void recordline(dostext &src, buffers &b)
{
    do {
        const char *lf = findlf(src.pos, src.end);
        b.len1 = appendspan(b.buffer1, b.len1, src.pos, lf - src.pos, textbuf_max);
        b.check();
        if (lf != src.end) {
            src.pos = lf + 1;
            return;
        }
    } while (dostext_fill(src));
}

// Carries out the opcodes that ignore the rest of their line; every other
// first character does nothing.  Returns false once a write has failed.
bool act(char c, buffers &b, console &con)
{
    switch (c) {
    case '2':
        con_put(con, b.buffer1, b.len1);
        cleartext(b.buffer1, b.len1);
        break;
    case '3':
        b.len1 = con_readword(con, b.buffer1);
        break;
    case '4':
        movetext(b.buffer2, b.len2, b.buffer1, b.len1);
        break;
    case '5':
        movetext(b.buffer1, b.len1, b.buffer2, b.len2);
        break;
    case '6':
        con_put(con, "\n", 1);
        break;
    default:
        return true;
    }
    b.check();
    return con.werr == 0;
}

bytemask lineends(const char *p)
{
    return bytes_equal(p, '\n');
}

// Carries out every line of the block from src.pos that ends inside it,
// visiting only the line ends: each line is its first character and the
// span up to the next marked byte.  Leaves src.pos at the start of the
// line the block ends inside, or at the end.  Returns false once a write
// has failed.
bool blocklines(dostext &src, buffers &b, console &con)
{
    const char *start = src.pos, *end = src.end;
    // A recorded span before the next NUL is copied whole; the block is
    // searched for one only when a line records past the last one found.
    const char *nul = nullptr;
    for (const char *chunk = start; chunk < end; chunk += mask_span) {
        for (bytemask m = chunkmask(chunk, end, lineends); m != 0; m &= m - 1) {
            const char *lf = chunk + lowmark(m);
            char c = *start;
            const char *text = start + 1;
            start = lf + 1;
            if (c == '1') {
                if (!nul || nul < text)
                    nul = firstnul(text, end);
                if (lf <= nul)
                    b.len1 = appendplain(b.buffer1, b.len1, text, lf - text, textbuf_max);
                else
                    b.len1 = appendspan(b.buffer1, b.len1, text, lf - text, textbuf_max);
                b.check();
            } else if (!act(c, b, con)) {
                src.pos = start;
                return false;
            }
        }
    }
    src.pos = start;
    return true;
}

} // namespace

void run_zarvit(dostext &src, console &con)
{
    buffers b;
    clearstr(b.buffer1);
    clearstr(b.buffer2);

    // Each pass starts at the first character of a line, the only one that
    // can be an opcode.  The lines of a block go by its line ends; a line
    // that runs on into the next block is taken from its first character,
    // its rest recorded or skipped across the blocks.
    for (;;) {
        if (src.pos == src.end && !dostext_fill(src))
            return;
        if (!blocklines(src, b, con))
            return;
        if (src.pos == src.end)
            continue;
        int c = *src.pos++;
        if (c == '\n')
            continue;
        if (c == '1') {
            recordline(src, b);
            continue;
        }
        if (!act(static_cast<char>(c), b, con))
            return;
        skipline(src);
    }
}
