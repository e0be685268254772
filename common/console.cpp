/*
 * Collects output in one block and passes it to the write callback when the block fills or is
 * flushed; input comes through a second block, and output is flushed before each read. A write
 * error or the end of input lasts until con_init, and later calls then write or read nothing.
 */
#include "common/console.h"

#include "common/textbuf.h"

#include <cerrno>
#include <cstring>

void con_init(console &c, readfn read, void *inctx, writefn write, void *outctx)
{
    c.read = read;
    c.inctx = inctx;
    c.write = write;
    c.outctx = outctx;
    c.rerr = c.werr = 0;
    c.inend = false;
    c.olen = 0;
    c.ipos = c.iend = c.ibuf;
}

static void writeall(console &c, const char *s, std::size_t n)
{
    while (n > 0 && c.werr == 0) {
        long r = c.write(c.outctx, s, n);
        if (r <= 0) {
            // A return of 0 counts as a failure too, since retrying it could loop forever.
            c.werr = r < 0 && errno ? errno : EIO;
            return;
        }
        s += r;
        n -= r;
    }
}

bool con_flush(console &c)
{
    writeall(c, c.obuf, c.olen);
    c.olen = 0;
    return c.werr == 0;
}

void con_write(console &c, const char *s, std::size_t n)
{
    // With 65000 bytes queued, 536 are free: a text of 1000 flushes the queue first, which keeps
    // the order, and is then queued itself.
    if (n > sizeof c.obuf - c.olen) {
        con_flush(c);
        if (n >= sizeof c.obuf) {
            writeall(c, s, n);
            return;
        }
    }
    if (c.werr == 0) {
        std::memcpy(c.obuf + c.olen, s, n);
        c.olen += n;
    }
}

static bool refill(console &c)
{
    // Waiting for a reply to output that was lost would only hang.
    if (c.inend || !con_flush(c))
        return false;
    long r = c.read(c.inctx, c.ibuf, sizeof c.ibuf);
    if (r <= 0) {
        c.inend = true;
        if (r < 0)
            c.rerr = errno ? errno : EIO;
        return false;
    }
    c.ipos = c.ibuf;
    c.iend = c.ibuf + r;
    return true;
}

static bool white(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f';
}

std::size_t con_readword(console &c, char *buf)
{
    std::size_t len = 0, keep = textbuf_max;
    for (;;) {
        if (c.ipos == c.iend && !refill(c)) {
            buf[0] = '\0';
            return 0;
        }
        if (!white(*c.ipos))
            break;
        ++c.ipos;
    }
    for (;;) {
        // The refill test comes first, as ipos may not be read at iend; a word split across two
        // blocks simply goes on.
        if ((c.ipos == c.iend && !refill(c)) || white(*c.ipos)) {
            buf[len] = '\0';
            return len;
        }
        char ch = *c.ipos;
        // A NUL ends the string: the rest of the word is read but not kept.
        if (ch == '\0')
            keep = len;
        if (len < keep)
            buf[len++] = ch;
        ++c.ipos;
    }
}
