#include "interpreter/loop.h"

#include "common/bytemask.h"
#include "common/textops.h"

#include <cstdint>
#include <cstring>

// How the loop goes: a block is taken a segment (4 KiB) at a time.  First
// the segment is classified in one pass of 64-byte masks: where lines
// start, which of them act (first character 1 to 6), where lines end.
// Then every acting line runs through the same straight-line code: the
// opcode picks masks from a small table, and the line writes and records
// with copies of a fixed width whether or not it prints or records, so
// that no branch depends on which opcode came.  In a program of mixed
// lines no predictor could guess such a branch, and a miss cost more than
// all the other work of a short line.  The rare cases (opcode 3, lines
// too long for the fixed copies, NUL bytes, lines at the block's end or
// across it) leave that code for the plain one, which is textop.

namespace {

// The width of the fixed copies: a line records up to 62 characters and
// prints up to this many on the straight-line code.
constexpr std::size_t copy_width = 64;
constexpr std::size_t seg_chunks = 64;
constexpr std::size_t seg_bytes = seg_chunks * mask_span;

// A buffer's storage: its 255 bytes, then room for a fixed-width copy that
// starts at its last character.
struct slot {
    textbuf text;
    char spill[copy_width];
};

// buffer1 is slots[h1], buffer2 the other: opcodes 4 and 5 hand storage
// over instead of copying it.
struct buffers {
    slot slots[2];
    std::size_t len[2];
    unsigned h1;
    // The last line of the block runs on into the next one, recording or
    // not; neither is a line start.
    enum { at_start, recording, skipping } pending;

    textpair view()
    {
        return {slots[h1].text, slots[h1 ^ 1].text, len[h1], len[h1 ^ 1]};
    }
    void keep(const textpair &b)
    {
        len[h1] = b.len1;
        len[h1 ^ 1] = b.len2;
    }
    void check() const
    {
        checktext(slots[0].text, len[0]);
        checktext(slots[1].text, len[1]);
    }
};

// What an opcode does to the straight-line code, as masks: all ones or
// zero in a length, 0 or 1 in a handle.
struct effect {
    std::size_t rec;       // 1: the rest of the line is appended to buffer1
    std::size_t print;     // 2: buffer1 is written
    std::size_t newline;   // 6: one line end is written
    std::size_t kept;      // 2 empties buffer1 once it is written
    unsigned swap;         // 4 and 5: the handles change places
    std::size_t keep1;     // then 4 empties buffer1
    std::size_t keep2;     // and 5 empties buffer2
    bool plain;            // 3 waits for input: the plain code
};

constexpr std::size_t all = ~std::size_t{0};

constexpr effect effect_of(char op)
{
    switch (op) {
    case '1': return {all, 0, 0, all, 0, all, all, false};
    case '2': return {0, all, 0, 0, 0, all, all, false};
    case '3': return {0, 0, 0, all, 0, all, all, true};
    case '4': return {0, 0, 0, all, 1, 0, all, false};
    case '5': return {0, 0, 0, all, 1, all, 0, false};
    default: return {0, 0, 1, all, 0, all, all, false};   // '6'
    }
}

constexpr effect effects[6] = {effect_of('1'), effect_of('2'), effect_of('3'),
                               effect_of('4'), effect_of('5'), effect_of('6')};

// The source of opcode 6's fixed-width copy.
constexpr char newline[copy_width] = {'\n'};

bytemask lineends(const char *p)
{
    return bytes_equal(p, '\n');
}

bytemask opcodes(const char *p)
{
    return bytes_between(p, '1', '6');
}

// One segment: its line ends by chunk (two more words than it has chunks,
// the next segment's first chunk and zero, so that a line's next 64 bytes
// can always be read from two of them) and its acting lines.
struct segment {
    const char *base;
    std::size_t chunks;
    bytemask lf[seg_chunks + 2];
    // An acting line starts at most every second byte; flatten writes six
    // slots past the last mark.
    std::uint16_t starts[seg_bytes / 2 + 8];
    std::size_t acting;
    bool nul;
};

// Classifies the segment at base (a line start when first is 1) up to end:
// the one place that decides where lines start and which act.  Returns
// the mark of a line start at the next segment.
bytemask classify(segment &s, const char *base, const char *end, bytemask first)
{
    auto left = static_cast<std::size_t>(end - base);
    s.base = base;
    s.chunks = left >= seg_bytes ? seg_chunks : (left + mask_span - 1) / mask_span;
    s.acting = 0;
    bytemask carry = first;
    for (std::size_t c = 0; c < s.chunks; ++c) {
        const char *p = base + c * mask_span;
        bytemask lf = chunkmask(p, end, lineends);
        s.lf[c] = lf;
        // A line starts after every line end, the first one of a chunk
        // after the last byte of the chunk before.
        bytemask starts = lf << 1 | carry;
        carry = lf >> 63;
        s.acting += flatten(starts & chunkmask(p, end, opcodes), c * mask_span, s.starts + s.acting);
    }
    const char *next = base + s.chunks * mask_span;
    s.lf[s.chunks] = next < end ? chunkmask(next, end, lineends) : 0;
    s.lf[s.chunks + 1] = 0;
    // A recording on the straight-line code copies no NUL: a segment that
    // holds one (within the reach of its lines' copies) records plainly.
    const char *reach = next < end ? next + (end - next < 64 ? end - next : 64) : end;
    s.nul = std::memchr(base, '\0', reach - base) != nullptr;
    return carry;
}

// The 64 line-end marks from offset t of the segment on.
bytemask lineends_from(const segment &s, std::size_t t)
{
    std::size_t w = t / mask_span, k = t % mask_span;
    // Shifting twice keeps the count below 64 when k is 0.
    return s.lf[w] >> k | (s.lf[w + 1] << 1) << (63 - k);
}

// The line end at or after offset t of the segment, or end: the line-end
// marks of the segment first, the block beyond them.
const char *lineend(const segment &s, std::size_t t, const char *end)
{
    for (std::size_t w = t / mask_span; w <= s.chunks; ++w) {
        bytemask m = s.lf[w];
        if (w == t / mask_span)
            m &= ~bytemask{0} << (t % mask_span);
        if (m != 0)
            return s.base + w * mask_span + lowmark(m);
    }
    const char *from = s.base + (s.chunks + 1) * mask_span;
    if (from >= end)
        return end;
    const char *lf = static_cast<const char *>(std::memchr(from, '\n', end - from));
    return lf ? lf : end;
}

// The plain code for one acting line at line (offset off of s).  Returns
// false once a write has failed.
bool plainline(buffers &b, const segment &s, std::size_t off, const char *end, console &con)
{
    const char *line = s.base + off;
    char op = *line;
    textpair t = b.view();
    if (op == '1') {
        const char *lf = lineend(s, off + 1, end);
        t.len1 = appendtext(t.buffer1, t.len1, line + 1, lf - line - 1, textbuf_max);
        if (lf == end)
            b.pending = buffers::recording;
    } else if (op == '6') {
        con_put(con, "\n", 1);
    } else {
        textop(op, t, con);
    }
    b.keep(t);
    b.check();
    return con.werr == 0;
}

// Runs the acting lines of a classified segment.  limit is the end of the
// block's storage, which the fixed-width copies must not pass.  Returns
// false once a write has failed.
bool runsegment(buffers &b, const segment &s, const char *end, const char *limit, console &con)
{
    // A line whose copies would read past the storage takes the plain code.
    std::size_t fastlim = static_cast<std::size_t>(limit - s.base) - copy_width - 1;
    for (std::size_t i = 0; i < s.acting; ++i) {
        std::size_t off = s.starts[i];
        const char *line = s.base + off;
        const effect &f = effects[line[0] - '1'];
        unsigned h1 = b.h1;
        std::size_t len1 = b.len[h1];
        std::size_t n = lowmark(lineends_from(s, off + 1));   // 63: no line end near
        bool plain = f.plain | (f.rec & 1 & ((n >= 63) | s.nul)) |
                     (f.print & 1 & (len1 > copy_width)) | (off > fastlim);
        if (plain) {
            if (!plainline(b, s, off, end, con))
                return false;
            continue;
        }
        if (con.olen > sizeof con.obuf - copy_width && !con_flush(con))
            return false;
        char *buffer1 = b.slots[h1].text;
        // Write: buffer1 for 2, a line end for 6, nothing for the others.
        const char *out = f.newline ? newline : buffer1;
        std::memcpy(con.obuf + con.olen, out, copy_width);
        con.olen += (len1 & f.print) | f.newline;
        // Record: the rest of the line for 1, nothing for the others.
        std::memcpy(buffer1 + len1, line + 1, copy_width);
        len1 += n & f.rec;
        len1 = (len1 < textbuf_max ? len1 : textbuf_max) & f.kept;
        b.len[h1] = len1;
        buffer1[len1] = '\0';
        // Move: 4 and 5 swap the handles, then empty the side they left.
        h1 ^= f.swap;
        b.len[h1] &= f.keep1;
        b.len[h1 ^ 1] &= f.keep2;
        b.slots[h1].text[b.len[h1]] = '\0';
        b.slots[h1 ^ 1].text[b.len[h1 ^ 1]] = '\0';
        b.h1 = h1;
        b.check();
    }
    return true;
}

// Runs the lines of the block from src.pos, a line start, to its end.
// Returns false once a write has failed.
bool runblock(buffers &b, dostext &src, console &con)
{
    segment s;
    const char *end = src.end, *limit = src.block + sizeof src.block;
    bytemask first = 1;
    for (const char *base = src.pos; base < end; base += seg_bytes) {
        first = classify(s, base, end, first);
        if (!runsegment(b, s, end, limit, con))
            return false;
    }
    if (end[-1] != '\n' && b.pending == buffers::at_start)
        b.pending = buffers::skipping;
    return true;
}

} // namespace

void run_zarvit(dostext &src, console &con)
{
    buffers b;
    clearstr(b.slots[0].text);
    clearstr(b.slots[1].text);
    b.len[0] = b.len[1] = 0;
    b.h1 = 0;
    b.pending = buffers::at_start;

    for (;;) {
        if (src.pos == src.end && !dostext_fill(src))
            return;
        // The rest of a line that ran on from the block before: recorded
        // or passed, up to its line end.
        if (b.pending != buffers::at_start) {
            const char *lf = static_cast<const char *>(std::memchr(src.pos, '\n', src.end - src.pos));
            const char *stop = lf ? lf : src.end;
            if (b.pending == buffers::recording) {
                textpair t = b.view();
                t.len1 = appendtext(t.buffer1, t.len1, src.pos, stop - src.pos, textbuf_max);
                b.keep(t);
                b.check();
            }
            if (!lf) {
                src.pos = src.end;
                continue;
            }
            src.pos = lf + 1;
            b.pending = buffers::at_start;
            if (src.pos == src.end)
                continue;
        }
        if (!runblock(b, src, con))
            return;
        src.pos = src.end;
    }
}
