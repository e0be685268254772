#include "common/dostext.h"

#include "common/bytemask.h"

#include <cerrno>
#include <cstring>

void dostext_init(dostext &f, readfn read, void *ctx, nulrule nul)
{
    f.read = read;
    f.ctx = ctx;
    f.pos = f.end = f.block;
    f.done = false;
    f.err = 0;
    f.nul = nul;
    f.linestart = true;
    f.held = 0;
}

namespace {

const char *find(const char *p, const char *end, char c)
{
    return static_cast<const char *>(std::memchr(p, c, static_cast<std::size_t>(end - p)));
}

// Whether the byte written next at out, in a block whose kept bytes start
// at block, starts a line.
bool startsline(const dostext &f, const char *out)
{
    return out == f.block ? f.linestart : out[-1] == '\n';
}

// The first byte of [p, end) that the cleaning leaves out, or end.
const char *firstdrop(const dostext &f, const char *p, const char *end)
{
    const char *cr = find(p, end, '\r');
    const char *stop = cr ? cr : end;
    if (f.nul == nulrule::keep)
        return stop;
    for (const char *z = p; (z = find(z, stop, '\0')) != nullptr; ++z)
        if (f.nul == nulrule::drop || !startsline(f, z))
            return z;
    return stop;
}

// The one byte-by-byte statement of what the cleaning keeps: a byte at
// in, written next at out.
bool keeps(const dostext &f, char c, const char *out)
{
    if (c == '\r')
        return false;
    if (c != '\0' || f.nul == nulrule::keep)
        return true;
    return f.nul == nulrule::keep_line_starts && startsline(f, out);
}

// Squeezes [from, end) of the block, whose first byte is one to leave out,
// into place: the bytes are moved to the spare block first, then copied
// back a run of kept bytes at a time with a fixed-width copy, so that a
// chunk with nothing to drop costs one copy and one with a few costs a
// copy a run.  Returns the new end.
char *squeeze(dostext &f, char *from, const char *end)
{
    auto n = static_cast<std::size_t>(end - from);
    std::memcpy(f.spare, from, n);
    const char *in = f.spare, *stop = f.spare + n;
    char *out = from;
    const bool nuls = f.nul != nulrule::keep;
    const bool starts = f.nul == nulrule::keep_line_starts;
    // The byte before the chunk, as far as lines go: a line end when the
    // chunk starts a line.
    bool after_lf = startsline(f, out), after_cr = false;
    for (; stop - in >= static_cast<std::ptrdiff_t>(mask_span); in += mask_span) {
        bytemask cr = bytes_equal(in, '\r');
        bytemask drop = cr;
        if (nuls) {
            bytemask nul = bytes_equal(in, '\0');
            if (starts) {
                // A NUL right after a carriage return starts a line when
                // the kept byte before it is a line end: byte by byte.
                if (nul & (cr << 1 | bytemask{after_cr})) {
                    for (std::size_t k = 0; k < mask_span; ++k) {
                        *out = in[k];
                        out += keeps(f, in[k], out);
                    }
                    after_lf = out[-1] == '\n';
                    after_cr = in[mask_span - 1] == '\r';
                    continue;
                }
                bytemask lf = bytes_equal(in, '\n');
                nul &= ~(lf << 1 | bytemask{after_lf});
                after_lf = lf >> 63;
            }
            drop |= nul;
        }
        after_cr = cr >> 63;
        if ((drop & drop << 1) == 0) {
            // Lone bytes to drop (a carriage return a line): a copy up to
            // each, and one for the rest.
            std::size_t start = 0;
            for (; drop != 0; drop &= drop - 1) {
                std::size_t at = lowmark(drop);
                std::memcpy(out, in + start, mask_span);
                out += at - start;
                start = at + 1;
            }
            std::memcpy(out, in + start, mask_span);
            out += mask_span - start;
            continue;
        }
        // Runs of them (NULs): a copy for each run of kept bytes, found by
        // its first and its last byte.
        bytemask kept = ~drop;
        bytemask first = kept & ~(kept << 1), last = kept & ~(kept >> 1);
        for (; first != 0; first &= first - 1, last &= last - 1) {
            std::size_t at = lowmark(first);
            std::memcpy(out, in + at, mask_span);
            out += lowmark(last) + 1 - at;
        }
    }
    for (; in < stop; ++in) {
        *out = *in;
        out += keeps(f, *in, out);
    }
    return out;
}

// Cleans the n bytes just read at from: cut at a Ctrl-Z, their carriage
// returns and the NULs the rule lets go left out.  Returns the new end.
char *clean(dostext &f, char *from, std::size_t n)
{
    const char *end = from + n;
    if (const char *z = find(from, end, 0x1a)) {
        end = z;
        f.done = true;
    }
    const char *drop = firstdrop(f, from, end);
    if (drop == end)
        return const_cast<char *>(end);
    return squeeze(f, const_cast<char *>(drop), end);
}

// The end of the last line end in [p, end), or null.
const char *afterlast(const char *p, const char *end)
{
    while (end > p)
        if (*--end == '\n')
            return end + 1;
    return nullptr;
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
    f.pos = f.end = f.block;
    const char *whole = nullptr;
    // Read until a line ends or the block is full; a block of nothing but
    // carriage returns cleans to nothing, so reading goes on.
    while (!f.done && n < sizeof f.block) {
        long r = f.read(f.ctx, f.block + n, sizeof f.block - n);
        if (r <= 0) {
            f.done = true;
            if (r < 0)
                f.err = errno ? errno : EIO;
            break;
        }
        char *from = f.block + n;
        char *to = clean(f, from, static_cast<std::size_t>(r));
        n = static_cast<std::size_t>(to - f.block);
        if ((whole = afterlast(from, to)) != nullptr)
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
    return f.end > f.pos;
}
