#include "common/dostext.h"

#include "common/bom.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

void dostext_init(dostext &f, readfn read, void *ctx)
{
    f.read = read;
    f.ctx = ctx;
    f.pos = f.end = f.block;
    f.done = false;
    f.err = 0;
    f.head = true;
    f.refused = nullptr;
}

// The file's first bytes, read until there are enough to tell a byte-order
// mark (a mark may arrive a byte per read), a Ctrl-Z has ended the file or
// it has ended, then with a UTF-8 mark taken off.  Returns the count left,
// as a read would.
static long readhead(dostext &f)
{
    f.head = false;
    std::size_t n = 0;
    while (n < bom_longest && !std::memchr(f.block, 0x1a, n)) {
        long r = f.read(f.ctx, f.block + n, sizeof f.block - n);
        if (r <= 0) {
            // The bytes before an end or a failure still count; the
            // failure is reported after them, as for any other block.
            f.done = true;
            if (r < 0)
                f.err = errno ? errno : EIO;
            break;
        }
        n += static_cast<std::size_t>(r);
    }
    bom b = bom_check(f.block, n);
    if (b.refusal) {
        f.refused = b.refusal;
        f.done = true;
        return 0;
    }
    std::memmove(f.block, f.block + b.skip, n - b.skip);
    return static_cast<long>(n - b.skip);
}

// Drops the carriage returns of block[0..n) in place, the first of them
// at cr; returns the new length.
static std::size_t dropcr(char *block, char *cr, std::size_t n)
{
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

// Cuts block[0..n) at its first Ctrl-Z, setting ctrlz, and drops its
// carriage returns; returns the new length.  The two searches go a piece
// at a time, so that the second reads what the first just brought into
// the nearest cache (the block is larger than it): the reading costs
// about as much as a third pass over the block would otherwise.
static std::size_t clean(char *block, std::size_t n, bool &ctrlz)
{
    constexpr std::size_t piece = 16 * 1024;
    for (std::size_t at = 0; at < n; at += piece) {
        char *p = block + at;
        std::size_t len = std::min(piece, n - at);
        if (const char *z = static_cast<const char *>(std::memchr(p, 0x1a, len))) {
            len = z - p;
            n = at + len;
            ctrlz = true;
        }
        if (char *cr = static_cast<char *>(std::memchr(p, '\r', len))) {
            // The rest of the block is cut at a Ctrl-Z first.
            std::size_t rest = at + len;
            if (!ctrlz)
                if (const char *z = static_cast<const char *>(std::memchr(block + rest, 0x1a, n - rest))) {
                    n = z - block;
                    ctrlz = true;
                }
            return dropcr(block, cr, n);
        }
    }
    return n;
}

bool dostext_fill(dostext &f)
{
    f.pos = f.end = f.block;
    // A block of nothing but carriage returns cleans to nothing: read on.
    while (!f.done) {
        long r = f.head ? readhead(f) : f.read(f.ctx, f.block, sizeof f.block);
        if (r <= 0) {
            f.done = true;
            if (r < 0)
                f.err = errno ? errno : EIO;
            return false;
        }
        bool ctrlz = false;
        std::size_t n = clean(f.block, static_cast<std::size_t>(r), ctrlz);
        if (ctrlz)
            f.done = true;
        if (n > 0) {
            f.end = f.block + n;
            return true;
        }
    }
    return false;
}
