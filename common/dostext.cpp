#include "common/dostext.h"

#include <cerrno>
#include <cstring>

void dostext_init(dostext &f, readfn read, void *ctx)
{
    f.read = read;
    f.ctx = ctx;
    f.pos = f.end = f.block;
    f.done = false;
    f.err = 0;
}

// Drops the carriage returns of block[0..n) in place; returns the new length.
static std::size_t dropcr(char *block, std::size_t n)
{
    char *cr = static_cast<char *>(std::memchr(block, '\r', n));
    if (!cr)
        return n;
    char *out = cr;
    const char *in = cr + 1;
    const char *end = block + n;
    while (in < end) {
        const char *next = static_cast<const char *>(std::memchr(in, '\r', end - in));
        const char *stop = next ? next : end;
        std::memmove(out, in, stop - in);
        out += stop - in;
        in = stop + 1;
    }
    return out - block;
}

bool dostext_fill(dostext &f)
{
    f.pos = f.end = f.block;
    // A block of nothing but carriage returns cleans to nothing: read on.
    while (!f.done) {
        long r = f.read(f.ctx, f.block, sizeof f.block);
        if (r <= 0) {
            f.done = true;
            if (r < 0)
                f.err = errno ? errno : EIO;
            return false;
        }
        std::size_t n = static_cast<std::size_t>(r);
        if (const char *z = static_cast<const char *>(std::memchr(f.block, 0x1a, n))) {
            n = z - f.block;
            f.done = true;
        }
        n = dropcr(f.block, n);
        if (n > 0) {
            f.end = f.block + n;
            return true;
        }
    }
    return false;
}
