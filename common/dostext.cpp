#include "common/dostext.h"

#include "common/bom.h"
#include "common/squeeze.h"

#include <cerrno>
#include <cstring>

void dostext_init(dostext &f, readfn read, void *ctx, nulrule nul, crrule cr)
{
    f.read = read;
    f.ctx = ctx;
    f.pos = f.end = f.lines = f.block;
    f.done = false;
    f.err = 0;
    f.nul = nul;
    f.cr = cr;
    f.linestart = true;
    f.held = 0;
    f.head = true;
    f.refused = nullptr;
}

namespace {

// Squeezes [from, end) of the block, whose first byte is one to leave out,
// into place, from a copy in the spare block.  Returns the new end.  Where
// carriage returns may stand for line ends, the chunks up to the first
// that holds anything else to leave out are cleaned in place first.
char *squeeze(dostext &f, char *from, char *end)
{
    // The byte after the read is no line end: a carriage return the read
    // ends with is left out.  (The block's slack holds it at the block's end.)
    *end = '\0';
    if (f.cr == crrule::lineend) {
        from = lineends_in_place(from, end);
        if (from == end)
            return end;
    }
    auto n = static_cast<std::size_t>(end - from);
    std::memcpy(f.spare, from, n);
    f.spare[n] = '\0';
    return squeeze_into(f, from, f.spare, f.spare + n);
}

const char *find(const char *p, const char *end, char c)
{
    return static_cast<const char *>(std::memchr(p, c, static_cast<std::size_t>(end - p)));
}

// The first byte of [p, end) that the cleaning may leave out, or null: a
// search for each kind, since the C library's searches pass bytes faster
// than one look for all three.  A NUL that starts a line after a carriage
// return counts: the squeeze decides it exactly.
const char *firstdrop(const dostext &f, const char *p, const char *end)
{
    const char *cr = find(p, end, '\r');
    const char *stop = cr ? cr : end;
    if (f.nul != nulrule::keep)
        for (const char *z = p; (z = find(z, stop, '\0')) != nullptr; ++z)
            if (f.nul == nulrule::drop || !startsline(f, z))
                return z;
    return cr;
}

// Cleans the n bytes just read at from: cut at a Ctrl-Z, their carriage
// returns and the NULs the rule lets go left out.  Returns the new end, and
// in whole the end of their last line end (null when none).
char *clean(dostext &f, char *from, std::size_t n, const char *&whole)
{
    // A piece at a time, so that each search after the first reads what
    // the one before brought into the nearest cache.
    constexpr std::size_t piece = 16 * 1024;
    char *end = from + n;
    for (char *p = from; p < end; p += piece) {
        char *stop = end - p > static_cast<std::ptrdiff_t>(piece) ? p + piece : end;
        if (const char *z = find(p, stop, 0x1a)) {
            end = stop = const_cast<char *>(z);
            f.done = true;
        }
        if (const char *drop = firstdrop(f, p, stop)) {
            // The rest is squeezed whole: cut at a Ctrl-Z first.
            if (const char *z = f.done ? nullptr : find(stop, end, 0x1a)) {
                end = const_cast<char *>(z);
                f.done = true;
            }
            end = squeeze(f, const_cast<char *>(drop), end);
            break;
        }
    }
    whole = lastline(from, end);
    return end;
}

// The file's first bytes, read until there are enough to tell a byte-order
// mark (a mark may arrive a byte per read), a Ctrl-Z has ended the file or
// it has ended, then with a UTF-8 mark taken off.  Returns the count left
// at the start of the block, as a read would.
long readhead(dostext &f)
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

} // namespace

bool dostext_fill(dostext &f)
{
    // The unfinished last line of the block before comes first.
    f.linestart = f.end == f.block ? f.linestart : f.end[-1] == '\n';
    std::size_t n = f.held;
    if (n > 0)
        std::memmove(f.block, f.end, n);
    f.held = 0;
    f.pos = f.end = f.lines = f.block;
    const char *whole = nullptr;
    // Read until a line ends or the block is full; a block of nothing but
    // carriage returns cleans to nothing, so reading goes on.
    while (!f.done && n < sizeof f.block) {
        // The first read of a file looks for a byte-order mark (before
        // anything is held, so at the block's start).
        long r = f.head ? readhead(f) : f.read(f.ctx, f.block + n, sizeof f.block - n);
        if (r <= 0) {
            f.done = true;
            if (r < 0)
                f.err = errno ? errno : EIO;
            break;
        }
        char *from = f.block + n;
        char *to = clean(f, from, static_cast<std::size_t>(r), whole);
        n = static_cast<std::size_t>(to - f.block);
        if (whole)
            break;
    }
    // Everything goes at the end of the file, and when one line fills the
    // whole block.
    const char *last = f.block + n;
    if (!f.done && whole) {
        f.held = static_cast<std::size_t>(last - whole);
        last = whole;
    }
    f.end = last;
    f.lines = whole ? whole : f.block;
    return f.end > f.pos;
}
