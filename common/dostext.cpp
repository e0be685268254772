#include "common/dostext.h"

#include "common/bytemask.h"
#include "common/squeeze.h"

#include <bit>
#include <cerrno>
#include <cstring>

void dostext_init(dostext &f, readfn read, void *ctx, nulrule nul)
{
    f.read = read;
    f.ctx = ctx;
    f.pos = f.end = f.lines = f.block;
    f.done = false;
    f.err = 0;
    f.nul = nul;
    f.linestart = true;
    f.held = 0;
}

namespace {

// The end of the last line end in [p, end), or null: 64 bytes a step from
// the end, since a line longer than a block has none.
const char *afterlast(const char *p, const char *end)
{
    for (; end - p >= static_cast<std::ptrdiff_t>(mask_span); end -= mask_span)
        if (bytemask m = bytes_equal(end - mask_span, '\n'))
            return end - std::countl_zero(m);
    while (end > p)
        if (*--end == '\n')
            return end + 1;
    return nullptr;
}

// Squeezes [from, end) of the block, whose first byte is one to leave out,
// into place, from a copy in the spare block.  Returns the new end.
char *squeeze(dostext &f, char *from, const char *end)
{
    auto n = static_cast<std::size_t>(end - from);
    std::memcpy(f.spare, from, n);
    return squeeze_into(f, from, f.spare, f.spare + n);
}

// Cleans the n bytes just read at from: cut at a Ctrl-Z, their carriage
// returns and the NULs the rule lets go left out.  Returns the new end, and
// in whole the end of their last line end (null when none).
char *clean(dostext &f, char *from, std::size_t n, const char *&whole)
{
    blockscan r = scan_block(f, from, from + n);
    f.done = f.done || r.ctrlz != from + n;
    whole = r.lines;
    if (!r.drop)
        return const_cast<char *>(r.ctrlz);
    char *end = squeeze(f, const_cast<char *>(r.drop), r.ctrlz);
    // The last line end moved with the squeeze: it is near the end.
    whole = afterlast(from, end);
    return end;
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
        long r = f.read(f.ctx, f.block + n, sizeof f.block - n);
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
