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

void con_readword(console &c, char *buf)
{
    clearstr(buf);
    for (;;) {
        if (c.ipos == c.iend && !refill(c))
            return;
        if (!white(*c.ipos))
            break;
        ++c.ipos;
    }
    std::size_t len = 0;
    for (;;) {
        if (c.ipos == c.iend && !refill(c))
            return;
        char ch = *c.ipos;
        if (white(ch))
            return;
        if (len < textbuf_max)
            buf[len++] = ch;
        ++c.ipos;
    }
}
