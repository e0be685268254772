#include "interpreter/loop.h"

#include "common/bytemask.h"
#include "common/scanpath.h"
#include "common/textops.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

// How the loop goes: a block is taken a segment (4 KiB) at a time.  First
// the segment is classified in one pass of 64-byte masks: where lines
// start, which of them act (first character 1 to 6), where lines end.
// Then every acting line runs through the same straight-line code: the
// opcode picks masks from a small table, and the line makes one copy of a
// fixed width, whose source, target and counted length the masks choose,
// so that no branch depends on which opcode came.  In a program of mixed
// lines no predictor could guess such a branch, and a miss cost more than
// all the other work of a short line.  The rare cases (opcode 3, lines
// too long for the fixed copies, NUL bytes, lines at the block's end or
// across it) leave that code for the plain one, which is textop.  Where
// the acting lines are long, a stretch of lines is walked instead, one
// line at a time on the plain code, by line ends found as it goes.

ZARVIT_LOOP_BITS_BEGIN

namespace {

// The width of the fixed copy: a line records or prints up to this many
// characters on the straight-line code.
constexpr std::size_t copy_width = 48;
// A segment whose acting lines are longer than this on average is walked
// line by line on the plain code (see runblock).
constexpr std::size_t walk_above = 32;
// Where popcount is one instruction (the AVX2 build), a segment's acting
// lines are counted from its chunks' marks as it is classified, which
// keeps a counter out of the running's registers; elsewhere popcount is a
// call, and the running counts them a line at a time.
constexpr bool count_by_marks = loop_isa::native_popcount;
constexpr std::size_t seg_chunks = 64;
constexpr std::size_t seg_bytes = seg_chunks * mask_span;

// A buffer's storage: its 255 bytes, then room for a fixed-width copy that
// starts at its last character.
struct slot {
    textbuf text;
    char spill[copy_width + 1];
};

// The buffers are t.buffer1 and t.buffer2, which point into the two slots:
// opcodes 4 and 5 hand the storage over instead of copying it.
struct buffers {
    slot slots[2];
    textpair t;
    // The last line of the block runs on into the next one, recording or
    // not; neither is a line start.
    enum { at_start, recording, skipping } pending;
    bool walk;   // the next segment is walked line by line
    // The first NUL of the block at or after where it was last looked
    // for, or null: one search serves every segment before it.
    const char *nul;

    // Whether the block holds a NUL from p up to reach.
    bool nulbefore(const char *p, const char *reach, const char *end)
    {
        if (!nul || nul < p) {
            nul = static_cast<const char *>(std::memchr(p, '\0', end - p));
            nul = nul ? nul : end;
        }
        return nul < reach;
    }

    void check() const
    {
        checktext(t.buffer1, t.len1);
        checktext(t.buffer2, t.len2);
    }
};

// What an opcode does on the straight-line code, as masks (all ones or
// zero) and limits.  The buffers' lengths after a line are picked from
// those before it by masks (len1 = grown & l11 | len2 & l21, and so for
// len2, where grown is len1 with the line's recording), which keeps the
// chain from one line to the next at three steps.
struct alignas(128) effect {
    std::size_t rec;       // 1: the rest of the line is appended to buffer1
    std::size_t print;     // 2: buffer1 is written
    std::size_t newline;   // 6 (the value 1): one line end is written
    std::size_t flip;      // 4 and 5: buffer1 and buffer2 change places
                           // (the slot offset of buffer1 is flipped by it)
    std::size_t l11, l21, l12, l22;
    // The line takes the plain code when its rest is longrest long or more
    // (1), or buffer1 longtext long or more (a recording that could
    // overfill it, a print wider than the copy); 3 always does, since it
    // waits for input.  Kept as the limits less one, which the running
    // takes the lengths from.
    std::size_t restlim, textlim;
};

constexpr std::size_t all = ~std::size_t{0};
constexpr std::size_t swap = sizeof(slot);
// A limit no length reaches, far from the top bit (see runsegment).
constexpr std::size_t never = std::size_t{1} << 48;

constexpr effect effect_of(char op, bool nul)
{
    // A recording is copied whole when its line end is within the width
    // (restlen tells that much), and on the straight-line code buffer1
    // never has to be cut: what it holds and the copy stay within 254.
    std::size_t over = copy_width, fill = textbuf_max - copy_width;
    // A limit of 0, which every length reaches, less one.
    const std::size_t now = all;
    switch (op) {
    case '1': return {all, 0, 0, 0, all, 0, 0, all, nul ? now : over, fill};
    case '2': return {0, all, 0, 0, 0, 0, 0, all, never, over};
    case '3': return {0, 0, 0, 0, all, 0, 0, all, now, now};
    case '4': return {0, 0, 0, swap, 0, 0, all, 0, never, never};   // buffer2 = buffer1, buffer1 empty
    case '5': return {0, 0, 0, swap, 0, all, 0, 0, never, never};   // buffer1 = buffer2, buffer2 empty
    case '6': return {0, 0, 1, 0, all, 0, 0, all, never, never};
    case '0': return {0, 0, 0, 0, all, 0, 0, all, never, never};   // nothing
    default: return {0, 0, 0, 0, 0, 0, 0, 0, now, now};
    }
}

// By the opcode's low three bits ('1' to '6' are 1 to 6), for a segment
// without NUL and for one that holds a NUL, where every recording takes
// the plain code.
constexpr effect effects[2][8] = {
    {effect_of('0', false), effect_of('1', false), effect_of('2', false), effect_of('3', false),
     effect_of('4', false), effect_of('5', false), effect_of('6', false), {}},
    {effect_of('0', true), effect_of('1', true), effect_of('2', true), effect_of('3', true),
     effect_of('4', true), effect_of('5', true), effect_of('6', true), {}},
};

// The source of opcode 6's copy.
constexpr char newline[copy_width] = {'\n'};

bytemask lineends(const char *p)
{
    return loop_isa::bytes_equal(p, '\n');
}

bytemask opcodes(const char *p)
{
    return loop_isa::bytes_between(p, '1', '6');
}

// One segment: its line ends by chunk (and those of the two chunks after
// it, then a zero word, so that the marks a line's copies reach can always
// be read) and its acting lines.
struct segment {
    const char *base;
    std::size_t chunks;
    bytemask lf[seg_chunks + 3];
    // The acting lines' starts of the chunks that hold any, in order, each
    // with its chunk's offset in the segment, then a zero word, since the
    // running reads a word ahead.
    bytemask act[seg_chunks + 1];
    std::size_t at[seg_chunks];
    std::size_t marked;   // how many chunks hold acting lines
    std::size_t acting;   // how many acting lines (see count_by_marks)
    const char *reach;   // the end of what its lines' copies may take
    bool nul;            // a NUL before reach: its recordings take appendtext
};

// Classifies the segment at base (a line start when first is 1) up to end:
// the one place that decides where lines start and which act.  Returns
// the mark of a line start at the next segment.
bytemask classify(segment &s, const char *base, const char *end, bytemask first)
{
    auto left = static_cast<std::size_t>(end - base);
    s.base = base;
    s.chunks = left >= seg_bytes ? seg_chunks : (left + mask_span - 1) / mask_span;
    bytemask carry = first;
    // A chunk without acting lines is written and then written over, with
    // no branch on whether it has any.
    std::size_t k = 0, acting = 0;
    for (std::size_t c = 0; c < s.chunks; ++c) {
        const char *p = base + c * mask_span;
        bytemask lf = chunkmask(p, end, lineends);
        s.lf[c] = lf;
        // A line starts after every line end, the first one of a chunk
        // after the last byte of the chunk before.
        bytemask act = (lf << 1 | carry) & chunkmask(p, end, opcodes);
        s.act[k] = act;
        s.at[k] = c * mask_span;
        k += act != 0;
        if constexpr (count_by_marks)
            acting += static_cast<std::size_t>(std::popcount(act));
        carry = lf >> 63;
    }
    s.act[k] = 0;
    s.marked = k;
    s.acting = acting;
    const char *next = base + s.chunks * mask_span;
    for (std::size_t j = 0; j < 2; ++j, next += mask_span)
        s.lf[s.chunks + j] = next < end ? chunkmask(next, end, lineends) : 0;
    s.lf[s.chunks + 2] = 0;
    s.reach = end - next > 0 ? next : end;
    return carry;
}

// The length of the rest of a line whose rest starts at offset t: exact
// up to 56, 57 to 64 when its line end is further on.
std::size_t restlen(const segment &s, std::size_t t)
{
    return loop_isa::lowmark_loose(marks_from(s.lf, t));
}

// The line end at or after offset t of the segment, or end: the line-end
// marks of the segment first, the block beyond them.
const char *lineend(const segment &s, std::size_t t, const char *end)
{
    for (std::size_t w = t / mask_span; w <= s.chunks + 1; ++w) {
        bytemask m = s.lf[w];
        if (w == t / mask_span)
            m &= ~bytemask{0} << (t % mask_span);
        if (m != 0)
            return s.base + w * mask_span + lowmark(m);
    }
    const char *from = s.base + (s.chunks + 2) * mask_span;
    if (from >= end)
        return end;
    const char *lf = static_cast<const char *>(std::memchr(from, '\n', end - from));
    return lf ? lf : end;
}

// The plain code for a recording at line, whose line end is at lf (or the
// block's end); one that clean says holds no NUL is copied as it is.
inline void record(buffers &b, const char *line, const char *lf, bool clean)
{
    textpair &t = b.t;
    auto n = static_cast<std::size_t>(lf - line - 1);
    if (clean) {
        n = std::min(n, textbuf_max - t.len1);
        std::memcpy(t.buffer1 + t.len1, line + 1, n);
        t.len1 += n;
        t.buffer1[t.len1] = '\0';
    } else {
        t.len1 = appendtext(t.buffer1, t.len1, line + 1, n, textbuf_max);
    }
    b.check();
}

// The plain code for the opcodes 2 to 6.  Returns false once a write has
// failed.
inline bool act(char op, buffers &b, console &con)
{
    if (op == '6')
        con_put(con, "\n", 1);
    else
        textop(op, b.t, con);
    b.check();
    return con.werr == 0;
}

// The plain code for any acting line.
inline bool runline(buffers &b, const char *line, const char *lf, bool clean, console &con)
{
    if (*line != '1')
        return act(*line, b, con);
    record(b, line, lf, clean);
    return true;
}

// The same for the acting line at offset off of s, its line end still to
// be found.
bool plainline(buffers &b, const segment &s, std::size_t off, const char *end, console &con)
{
    const char *line = s.base + off;
    const char *lf = *line == '1' ? lineend(s, off + 1, end) : end;
    if (*line == '1' && lf == end)
        b.pending = buffers::recording;
    // Text the segment's look for NUL covered is copied as it is.
    return runline(b, line, lf, !s.nul && lf <= s.reach, con);
}

// Runs the acting lines of a classified segment, nul telling whether it
// holds a NUL.  Returns false once a write has failed.
template <bool nul>
bool runsegment(buffers &b, segment &s, const char *end, console &con)
{
    // A line that finds the output block too full for its copy takes the
    // plain code.  (Its copy from the block may read into dostext's slack.)
    static_assert(copy_width + 1 <= dostext_slack);
    constexpr std::size_t outlim = sizeof con.obuf - copy_width;
    const effect *fx = effects[nul];
    // The buffers stay in registers; their NULs are written when the plain
    // code or anyone else may look at them.  buffer1 is always one slot and
    // buffer2 the other, so it is kept as the offset of its slot, which a
    // swap flips.
    char *const slots = b.slots[0].text;
    constexpr std::size_t other = sizeof(slot);
    std::size_t at1 = static_cast<std::size_t>(b.t.buffer1 - slots);
    std::size_t len1 = b.t.len1, len2 = b.t.len2;
    // Where the next write goes, and the last place a copy may start.
    char *out = con.obuf + con.olen;
    const auto outend = reinterpret_cast<std::uintptr_t>(con.obuf + outlim);
    auto settle = [&] {
        char *b1 = slots + at1, *b2 = slots + (at1 ^ other);
        b1[len1] = '\0';
        b2[len2] = '\0';
        b.t = {b1, b2, len1, len2};
        con.olen = static_cast<std::size_t>(out - con.obuf);
        b.check();
    };
    const auto nl = reinterpret_cast<std::uintptr_t>(newline);
    // The acting lines are taken from the marks of each chunk that holds
    // any in turn, with no branch on how many a chunk holds (a loop over
    // them would miss its guess at the end of nearly every chunk) and no
    // list of them written first.
    // Every kept word has a mark and the list ends in a zero word, so the
    // marks run out exactly where the words do.
    std::size_t k = 0, acting = 0;
    bytemask m = s.act[0];
    while (m != 0) {
        std::size_t off = s.at[k] + firstmark(m);
        const char *line = s.base + off;
        const effect &f = fx[line[0] & 7];
        if constexpr (!count_by_marks)
            ++acting;
        // The next mark: the rest of this chunk's, or the next chunk's,
        // both picked by conditional moves (k too: as a select it is one
        // instruction, where adding the flag took three).
        bytemask left = m & (m - 1), after = s.act[k + 1];
        bool step = left == 0;
        m = step ? after : left;
        k = step ? k + 1 : k;
        std::size_t rest = restlen(s, off + 1) & f.rec;
        // One test for the three limits, each difference below zero when
        // it is reached (no limit is near the top bit).
        std::size_t over = (f.restlim - rest) | (f.textlim - len1) |
                           (outend - reinterpret_cast<std::uintptr_t>(out));
        if (static_cast<std::ptrdiff_t>(over) < 0) {
            settle();
            if (con.olen > outlim && !con_flush(con))
                return false;
            if (!plainline(b, s, off, end, con))
                return false;
            at1 = static_cast<std::size_t>(b.t.buffer1 - slots);
            len1 = b.t.len1, len2 = b.t.len2;
            out = con.obuf + con.olen;
            continue;
        }
        // One copy for every line, since the loads and stores are what a
        // short line costs most: the rest of the line to the end of buffer1
        // for 1, buffer1 to the output for 2, a line end to the output for
        // the others, counted for 6 only.  Only 2 reads buffer1, where a
        // recording just stored at another offset would hold the read up
        // until the store is done.
        auto buffer1 = reinterpret_cast<std::uintptr_t>(slots + at1);
        auto rest1 = reinterpret_cast<std::uintptr_t>(line + 1);
        auto from = nl ^ ((rest1 ^ nl) & f.rec) ^ ((buffer1 ^ nl) & f.print);
        auto output = reinterpret_cast<std::uintptr_t>(out);
        auto to = output ^ (((buffer1 + len1) ^ output) & f.rec);
        loop_isa::copy_fixed<copy_width>(reinterpret_cast<char *>(to), reinterpret_cast<const char *>(from));
        out += (len1 & f.print) | f.newline;
        // Move: 4 and 5 swap the buffers and empty the side they left, 2
        // empties buffer1.
        std::size_t grown = len1 + rest;
        len1 = (grown & f.l11) | (len2 & f.l21);
        len2 = (grown & f.l12) | (len2 & f.l22);
        at1 ^= f.flip;
    }
    settle();
    if constexpr (!count_by_marks)
        s.acting = acting;
    return true;
}

// Runs the lines of a stretch of long lines from base (a line start when
// first is 1) one at a time on the plain code, by their line ends as they
// are found: a line of its own costs more than a missed guess at its
// opcode.  Goes on to the end of the first line that ends a segment's
// length or more past base, and returns where the next line starts (or
// end), counting the acting lines in acting; returns null once a write
// has failed.
const char *walk(buffers &b, const char *base, bytemask first, const char *end, console &con,
                 std::size_t &acting)
{
    const char *stop = end - base > static_cast<std::ptrdiff_t>(seg_bytes) ? base + seg_bytes : end;
    // The line that runs into the stretch from before is not its own.
    const char *start = first ? base : nullptr;
    acting = 0;
    for (const char *chunk = base; chunk < end; chunk += mask_span) {
        // Most chunks of long lines hold no line end: one test tells.
        bytemask m = 0;
        while (end - chunk >= static_cast<std::ptrdiff_t>(mask_span) && (m = loop_isa::sparse_equal(chunk, '\n')) == 0)
            chunk += mask_span;
        if (end - chunk < static_cast<std::ptrdiff_t>(mask_span))
            m = chunkmask(chunk, end, lineends);
        for (; m != 0; m &= m - 1) {
            const char *lf = chunk + lowmark(m);
            const char *line = start;
            start = lf + 1;
            if (!line)
                continue;
            // Only a recording needs to know of NULs; long comment lines
            // never ask.
            if (*line == '1') {
                ++acting;
                record(b, line, lf, !b.nulbefore(line, lf, end));
            } else if (*line >= '2' && *line <= '6') {
                ++acting;
                if (!act(*line, b, con))
                    return nullptr;
            }
            if (start >= stop)
                return start;
        }
    }
    // The last line runs on into the next block.
    if (start && start < end && *start >= '1' && *start <= '6') {
        ++acting;
        if (*start == '1')
            b.pending = buffers::recording;
        if (!runline(b, start, end, *start != '1' || !b.nulbefore(start, end, end), con))
            return nullptr;
    }
    return end;
}

// Runs the lines of the block from src.pos, a line start, to its end, a
// segment at a time.  A segment runs on the straight-line code, or a
// stretch of about a segment's length is walked, as the stretch before it
// found its acting lines short or long.  Returns false once a write has
// failed.
bool runblock(buffers &b, dostext &src, console &con)
{
    segment s;
    const char *end = src.end;
    b.nul = nullptr;
    bytemask first = 1;
    for (const char *base = src.pos; base < end;) {
        if (b.walk) {
            std::size_t acting;
            const char *next = walk(b, base, first, end, con, acting);
            if (!next)
                return false;
            b.walk = acting * walk_above < static_cast<std::size_t>(next - base);
            base = next;
            first = 1;
        } else {
            first = classify(s, base, end, first);
            s.nul = b.nulbefore(base, s.reach, end);
            if (!(s.nul ? runsegment<true>(b, s, end, con) : runsegment<false>(b, s, end, con)))
                return false;
            b.walk = s.acting * walk_above < seg_bytes;
            base += seg_bytes;
        }
    }
    if (end[-1] != '\n' && b.pending == buffers::at_start)
        b.pending = buffers::skipping;
    return true;
}

} // namespace

void ZARVIT_LOOP_ENTRY(run_zarvit)(dostext &src, console &con)
{
    buffers b;
    b.t = {clearstr(b.slots[0].text), clearstr(b.slots[1].text), 0, 0};
    b.pending = buffers::at_start;
    b.walk = false;

    for (;;) {
        if (src.pos == src.end && !dostext_fill(src))
            return;
        // The rest of a line that ran on from the block before: recorded
        // or passed, up to its line end.
        if (b.pending != buffers::at_start) {
            const char *lf = static_cast<const char *>(std::memchr(src.pos, '\n', src.end - src.pos));
            const char *stop = lf ? lf : src.end;
            if (b.pending == buffers::recording) {
                b.t.len1 = appendtext(b.t.buffer1, b.t.len1, src.pos, stop - src.pos, textbuf_max);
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
ZARVIT_LOOP_END

#if !defined(ZARVIT_LOOP_AVX2)
void run_zarvit_avx2(dostext &src, console &con);

void run_zarvit(dostext &src, console &con)
{
#if defined(ZARVIT_MASK_AVX2)
    if (scan_choice().path == scanpath::avx2) {
        note_scanpath(scanpath::avx2);
        return run_zarvit_avx2(src, con);
    }
#endif
    note_scanpath(scanpath::base);
    run_zarvit_base(src, con);
}
#endif
