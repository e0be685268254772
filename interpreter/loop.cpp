#include "interpreter/loop.h"

#include "common/bytemask.h"
#include "common/scanpath.h"
#include "common/textops.h"
#include "interpreter/plain.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

// How the loop goes: a block is taken a segment (4 KiB) at a time.  First
// the segment is classified in one pass of 64-byte masks: where lines
// start, which of them act (first character 1 to 6), where lines end.
// Then every acting line runs through the same straight-line code: the
// opcode picks masks from a small table, and the line makes one copy of a
// fixed width, whose source, target and counted length the masks choose,
// so that no branch depends on which opcode came.  In a program of mixed
// lines no predictor could guess such a branch, and a miss cost more than
// all the other work of a short line.  The loop takes only whole lines
// with no NUL but at a line's start (the reader sees to both); the rare
// cases (opcode 3, lines too long for the fixed copies, a full output
// block) leave that code for the plain interpreter, a line at a time, and
// so does whatever runs on across blocks.  Where the lines are long, a
// stretch of lines is walked instead, each acting line handed to the plain
// interpreter by its line end, found as the walk goes.

ZARVIT_LOOP_BITS_BEGIN

namespace {

// The width of the fixed copy: a line records or prints up to this many
// characters on the straight-line code.
constexpr std::size_t copy_width = 64;
// The longest recording the straight-line code takes: restlen is exact
// that far.
constexpr std::size_t rec_width = 56;
// A stretch whose lines are longer than this on average is walked line by
// line (see runblock): what a walk costs is a line end, what the
// straight-line code costs is a line, and a line that is not acting costs
// it nothing.
constexpr std::size_t walk_above = 32;
// The quiet pass is tried on a stretch whose lines before it were this
// long or shorter on average: it pays by the acting lines it saves the
// straight-line code, and costs a chunk's look even where it stops at
// once (on comment-rich lines of 24 bytes it cost a tenth more).
constexpr std::size_t quiet_within = 8;
constexpr std::size_t seg_chunks = 64;
constexpr std::size_t seg_bytes = seg_chunks * mask_span;

// A buffer's storage: its 255 bytes, then room for a fixed-width copy that
// starts at its last character.
struct slot {
    textbuf text;
    char spill[copy_width + 1];
};

// The plain interpreter's state, whose buffers z.t.buffer1 and
// z.t.buffer2 point into the two slots: opcodes 4 and 5 hand the storage
// over instead of copying it.
struct buffers {
    slot slots[2];
    zarvit_state z;
    bool walk;   // the next segment is walked line by line
    bool dense;  // the lines before it were short enough for the quiet pass

    void check() const
    {
        checktext(z.t.buffer1, z.t.len1);
        checktext(z.t.buffer2, z.t.len2);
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
// A limit of 0, which every length reaches, less one.
constexpr std::size_t now = all;

// One line on the plain interpreter, the tables' source: op followed by
// rest (a byte, or none when 0) over buffers that hold text1 and text2,
// through a console that keeps what is written and counts its reads.  What
// it wrote and what the buffers hold after it are read off before the
// next probe, which takes the same console.
long proberead(void *ctx, char *, std::size_t)
{
    ++*static_cast<int *>(ctx);
    return 0;
}

struct probe {
    int reads = 0;
    textbuf b1, b2;
    zarvit_state z;
    std::string_view out, in1, in2;

    probe(char op, char rest, std::string_view text1, std::string_view text2)
    {
        static console scratch;
        con_init(scratch, proberead, &reads, nullptr, nullptr);
        zarvit_start(z, b1, b2);
        std::memcpy(b1, text1.data(), text1.size());
        std::memcpy(b2, text2.data(), text2.size());
        z.t.len1 = text1.size(), z.t.len2 = text2.size();
        const char line[] = {op, rest, '\n'};
        zarvit_line(z, line, line + (rest != 0 ? 2 : 1), scratch);
        out = {scratch.obuf, scratch.olen};
        in1 = {z.t.buffer1, z.t.len1};
        in2 = {z.t.buffer2, z.t.len2};
    }
};

// Reads off what the plain interpreter does with an acting line: the line
// c followed by "r" on buffers that hold "h" and "bb".  Whatever the line
// did then names the masks: what was written (buffer1, a line end), what
// buffer1 and buffer2 hold after it (the grown buffer1, buffer2, or
// nothing), and whether the buffers changed places.  A line that read
// input always takes the plain code, since it may wait.
effect effect_of(char op)
{
    const probe pr(op, 'r', "h", "bb");
    const std::string_view out = pr.out, in1 = pr.in1, in2 = pr.in2;
    auto mask = [](bool on) { return on ? all : 0; };

    effect f{};
    f.rec = mask(in1 == "hr" || in2 == "hr");
    f.print = mask(out == "h");
    f.newline = out == "\n";
    std::string_view grown = f.rec ? "hr" : "h";
    // Text that went from one buffer to the other is handed over by the
    // buffers changing places, not copied.
    f.flip = in1 == "bb" || in2 == grown ? swap : 0;
    f.l11 = mask(in1 == grown);
    f.l21 = mask(in1 == "bb");
    f.l12 = mask(in2 == grown);
    f.l22 = mask(in2 == "bb");
    // A recording is copied whole when its line end is within the width
    // (restlen tells that much), and on the straight-line code buffer1
    // never has to be cut: what it holds and the copy stay within 254.
    // A print copies buffer1 whole when it fits the width.
    f.restlim = f.rec ? rec_width : never;
    f.textlim = f.rec ? textbuf_max - rec_width : f.print ? copy_width : never;
    if (pr.reads > 0)
        f.restlim = f.textlim = now;
    return f;
}

// What a line does while both buffers are empty, read off the plain
// interpreter as effect_of does: the line c alone, or c followed by "r",
// on empty buffers.
struct emptyrun {
    bool lineend;    // wrote one line end, and nothing else
    bool quiet;      // wrote nothing
    bool fills;      // left text in a buffer
    bool reads;      // read input
};

emptyrun on_empty(char op, char rest)
{
    const probe pr(op, rest, "", "");
    return {pr.out == "\n", pr.out.empty(), !pr.in1.empty() || !pr.in2.empty(), pr.reads > 0};
}

// While both buffers are empty, what can a line do?  As the plain
// interpreter has it: write one line end (6), fill a buffer when its rest
// holds something (1), read input (3), or nothing at all (the others, and
// 1 with nothing after it).  Then a stretch of lines that records nothing
// and reads nothing writes only line ends, one for each line of the first
// kind, and its buffers stay empty: the quiet pass (see quietrun) takes
// such a stretch in masks alone.  It is used only when every opcode is of
// one of these kinds, one opcode of each of the first three.
struct quietops {
    bool on = false;
    char lineend = 0, fill = 0, read = 0;

    quietops()
    {
        int lineends = 0, fills = 0, reads = 0;
        bool fits = true;
        for (char op = op_first; op <= zarvit_op_last; ++op) {
            emptyrun bare = on_empty(op, 0), rest = on_empty(op, 'r');
            if (bare.reads || rest.reads) {
                read = op, ++reads;
                continue;
            }
            if (bare.lineend && rest.lineend && !bare.fills && !rest.fills) {
                lineend = op, ++lineends;
                continue;
            }
            if (bare.quiet && !bare.fills && rest.quiet && rest.fills) {
                fill = op, ++fills;
                continue;
            }
            fits = fits && bare.quiet && rest.quiet && !bare.fills && !rest.fills;
        }
        on = fits && lineends == 1 && fills == 1 && reads == 1;
    }
};

// By the opcode's low three bits ('1' to '6' are 1 to 6), made as a run
// starts.
struct effects {
    effect by[8];
    quietops quiet;

    effects()
    {
        for (char op = op_first; op <= zarvit_op_last; ++op)
            by[op & 7] = effect_of(op);
    }
};

// The source of opcode 6's copy.
constexpr char newline[copy_width] = {'\n'};

bytemask lineends(const char *p)
{
    return loop_isa::bytes_equal(p, '\n');
}

bytemask opcodes(const char *p)
{
    return loop_isa::bytes_between(p, op_first, zarvit_op_last);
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
    std::size_t lines;    // how many line ends
};

// Classifies the segment at base (a line start when first is 1) up to end:
// the one place that decides where lines start and which act.  Returns
// the mark of a line start at the next segment.  (This and runsegment are
// inlined where they are used: called as functions they cost mixed short
// lines 8%.)
[[gnu::always_inline]] inline bytemask classify(segment &s, const char *base, const char *end, bytemask first)
{
    auto left = static_cast<std::size_t>(end - base);
    s.base = base;
    s.chunks = left >= seg_bytes ? seg_chunks : (left + mask_span - 1) / mask_span;
    bytemask carry = first;
    // A chunk without acting lines is written and then written over, with
    // no branch on whether it has any.
    std::size_t k = 0, lines = 0;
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
        lines += loop_isa::markcount(lf);
        carry = lf >> 63;
    }
    s.act[k] = 0;
    s.marked = k;
    s.lines = lines;
    const char *next = base + s.chunks * mask_span;
    for (std::size_t j = 0; j < 2; ++j, next += mask_span)
        s.lf[s.chunks + j] = next < end ? chunkmask(next, end, lineends) : 0;
    s.lf[s.chunks + 2] = 0;
    return carry;
}

// The quiet pass over the segment at base while both buffers are empty,
// from the line start at offset from (0, a line start when first is 1):
// writes the line ends of its lines up to the first that may fill a buffer
// (a recording of something, a read), a chunk at a time, with no look at
// any line of its own.  Sets from to that line's offset, or to the
// segment's length when there is none, and lines to the count of line
// ends it passed; at the segment's end first becomes the mark of a line
// start at the next segment.  Returns false once a write has failed.
bool quietrun(const quietops &q, const char *base, const char *end, std::size_t &from, bytemask &first,
              console &con, std::size_t &lines)
{
    auto left = static_cast<std::size_t>(end - base);
    std::size_t chunks = left >= seg_bytes ? seg_chunks : (left + mask_span - 1) / mask_span;
    auto equal = [](char c) { return [c](const char *p) { return loop_isa::bytes_equal(p, c); }; };
    // A line starts after every line end; from is one, and so is the
    // first byte of a chunk after one that ends in a line end.
    bytemask carry = from == 0 ? first : 1;
    bytemask after = ~bytemask{0} << from % mask_span;
    lines = 0;
    for (std::size_t c = from / mask_span; c < chunks; ++c) {
        const char *p = base + c * mask_span;
        bytemask lf = chunkmask(p, end, lineends);
        bytemask starts = (lf << 1 | carry) & after;
        // A recording whose line ends right after its opcode records nothing.
        bytemask bare = lf >> 1 | bytemask{p + mask_span < end && p[mask_span] == '\n'} << 63;
        bytemask fills = starts & (chunkmask(p, end, equal(q.read)) | (chunkmask(p, end, equal(q.fill)) & ~bare));
        bytemask ends = starts & chunkmask(p, end, equal(q.lineend));
        // Only what comes before the first such line, if any.
        bytemask before = fills != 0 ? (fills & (0 - fills)) - 1 : ~bytemask{0};
        if (sizeof con.obuf - con.olen < mask_span && !con_flush(con))
            return false;
        std::memset(con.obuf + con.olen, '\n', mask_span);
        con.olen += loop_isa::markcount(ends & before);
        lines += loop_isa::markcount(lf & after & before);
        if (fills != 0) {
            from = c * mask_span + firstmark(fills);
            return true;
        }
        carry = lf >> 63;
        after = ~bytemask{0};
    }
    first = carry;
    from = seg_bytes;
    return true;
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

// The acting line at offset off of s on the plain interpreter, which
// carries it out up to its line end (the block holds only whole lines).
// Returns the line end, or null once a write has failed.
const char *plainline(buffers &b, const segment &s, std::size_t off, const char *end, console &con)
{
    const char *line = s.base + off;
    const char *lf = lineend(s, off + 1, end);
    bool ok = zarvit_line(b.z, line, lf, con);
    b.check();
    return ok ? lf : nullptr;
}

// Runs the acting lines of a classified segment from offset start on.
// Returns the segment's length, or the offset of a line for the quiet
// pass to go on from: with quiet set, the next line's when a line on the
// plain code leaves both buffers empty; with handback set too, the next
// acting line's when the last acting line of a chunk does.  failed once a
// write has failed.
constexpr std::size_t failed = ~std::size_t{0};

[[gnu::always_inline]] inline std::size_t runsegment(buffers &b, const effect *fx, segment &s, std::size_t start,
                                                     bool quiet, bool handback, const char *end, console &con)
{
    // A line that finds the output block too full for its copy takes the
    // plain code.  (Its copy from the block may read into dostext's slack.)
    static_assert(copy_width + 1 <= dostext_slack);
    constexpr std::size_t outlim = sizeof con.obuf - copy_width;
    // The buffers stay in registers; their NULs are written when the plain
    // code or anyone else may look at them.  buffer1 is always one slot and
    // buffer2 the other, so it is kept as the offset of its slot, which a
    // swap flips.
    char *const slots = b.slots[0].text;
    constexpr std::size_t other = sizeof(slot);
    std::size_t at1 = static_cast<std::size_t>(b.z.t.buffer1 - slots);
    std::size_t len1 = b.z.t.len1, len2 = b.z.t.len2;
    // Where the next write goes, and the last place a copy may start.
    char *out = con.obuf + con.olen;
    const auto outend = reinterpret_cast<std::uintptr_t>(con.obuf + outlim);
    auto settle = [&] {
        char *b1 = slots + at1, *b2 = slots + (at1 ^ other);
        b1[len1] = '\0';
        b2[len2] = '\0';
        b.z.t = {b1, b2, len1, len2};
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
    std::size_t k = 0;
    while (k < s.marked && s.at[k] + mask_span <= start)
        ++k;
    bytemask m = s.act[k];
    if (k < s.marked && s.at[k] < start) {
        m &= ~bytemask{0} << (start - s.at[k]);
        // Its chunk may hold no acting line from start on.
        if (m == 0)
            m = s.act[++k];
    }
    while (m != 0) {
        std::size_t off = s.at[k] + firstmark(m);
        const char *line = s.base + off;
        const effect &f = fx[line[0] & 7];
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
                return failed;
            const char *lf = plainline(b, s, off, end, con);
            if (!lf)
                return failed;
            at1 = static_cast<std::size_t>(b.z.t.buffer1 - slots);
            len1 = b.z.t.len1, len2 = b.z.t.len2;
            out = con.obuf + con.olen;
            if (quiet && (len1 | len2) == 0)
                return static_cast<std::size_t>(lf + 1 - s.base);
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
        // Where a chunk's last acting line leaves both buffers empty, the
        // quiet pass takes the lines from the next acting one on.
        if (handback && step && (len1 | len2) == 0) {
            settle();
            return m != 0 ? s.at[k] + firstmark(m) : seg_bytes;
        }
    }
    settle();
    return seg_bytes;
}

// Runs the lines of a stretch of long lines from base (a line start when
// first is 1) one at a time, by their line ends as they are found: a line
// of its own costs more than a missed guess at its opcode.  Goes on to the
// end of the first line that ends a segment's length or more past base,
// and returns where the next line starts (or end), counting the lines in
// lines; returns null once a write has failed.
const char *walk(buffers &b, const char *base, bytemask first, const char *end, console &con,
                 std::size_t &lines)
{
    const char *stop = end - base > static_cast<std::ptrdiff_t>(seg_bytes) ? base + seg_bytes : end;
    // The line that runs into the stretch from before is not its own.
    const char *start = first ? base : nullptr;
    lines = 0;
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
            ++lines;
            if (line && zarvit_acts(*line)) {
                if (!zarvit_line(b.z, line, lf, con))
                    return nullptr;
                b.check();
            }
            if (start >= stop)
                return start;
        }
    }
    return end;
}

// Runs the segment at base (a line start when first is 1), which starts
// with both buffers empty: the quiet pass and the straight-line code take
// turns, as a line fills a buffer and a line on the plain code empties
// both again.  Then sets from to the segment's length, counts its line
// ends in lines and sets first to the mark of a line start at the next
// segment.  Where the pass stops at a recording in its first chunk it
// leaves the segment to the loop that runs the others, from there on:
// from is that line's offset (the line ends before it written, lines and
// first for that loop to set).  (A read goes on here: it takes the plain
// code anyway, and leaves the buffers empty when no word comes.)  Returns
// false once a write has failed.
// Kept out of that loop, whose code stays as it was.
[[gnu::noinline]] bool quietsegment(buffers &b, const effects &fx, segment &s, const char *base, const char *end,
                                    bytemask &first, console &con, std::size_t &lines, std::size_t &from)
{
    from = 0;
    bytemask next = first;
    if (!quietrun(fx.quiet, base, end, from, next, con, lines))
        return false;
    if (from < mask_span && base[from] != fx.quiet.read)
        return true;
    if (from >= seg_bytes) {
        first = next;
        return true;
    }
    next = classify(s, base, end, first);
    // The straight-line code hands back at a chunk's end only while the
    // pass goes a chunk or more each time: lines that fill and empty a
    // buffer by turns would only pass the lines to and fro.
    bool pays = true;
    for (;;) {
        from = runsegment(b, fx.by, s, from, true, pays, end, con);
        if (from == failed)
            return false;
        if (from >= seg_bytes)
            break;
        std::size_t was = from;
        std::size_t ignored;
        if (!quietrun(fx.quiet, base, end, from, next, con, ignored))
            return false;
        if (from >= seg_bytes)
            break;
        pays = from - was >= mask_span;
    }
    lines = s.lines;
    first = next;
    return true;
}

// Runs the whole lines of [base, end) a segment at a time.  A segment
// runs on the straight-line code, or a stretch of about a segment's
// length is walked, as the stretch before it found its lines short or
// long.  Returns false once a write has failed.
bool runblock(buffers &b, const effects &fx, const char *base, const char *end, console &con)
{
    segment s;
    bytemask first = 1;
    while (base < end) {
        std::size_t lines;
        std::size_t span;
        if (b.walk) {
            const char *next = walk(b, base, first, end, con, lines);
            if (!next)
                return false;
            span = static_cast<std::size_t>(next - base);
            base = next;
            first = 1;
        } else {
            std::size_t from = 0;
            if (fx.quiet.on && b.dense && b.z.t.len1 == 0 && b.z.t.len2 == 0) [[unlikely]] {
                if (!quietsegment(b, fx, s, base, end, first, con, lines, from))
                    return false;
            }
            if (from < seg_bytes) {
                first = classify(s, base, end, first);
                if (runsegment(b, fx.by, s, from, false, false, end, con) == failed)
                    return false;
                lines = s.lines;
            }
            span = seg_bytes;
            base += seg_bytes;
        }
        b.walk = lines * walk_above < span;
        b.dense = lines * quiet_within >= span;
    }
    return true;
}

} // namespace

void ZARVIT_LOOP_ENTRY(run_zarvit)(dostext &src, console &con)
{
    // The NULs that can change nothing never reach the loop.
    src.nul = nulrule::keep_line_starts;
    // An empty line does nothing here: a CR LF may be read as two line ends.
    src.cr = crrule::lineend;
    const effects fx;
    buffers b;
    zarvit_start(b.z, b.slots[0].text, b.slots[1].text);
    b.z.nonul = true;
    b.walk = false;
    b.dense = true;

    while (dostext_fill(src)) {
        const char *p = src.pos, *end = src.end;
        // The rest of a line longer than a block.
        if (b.z.nl != 1) {
            // A block with no line end at all is the middle of such a
            // line: the reader has looked already.
            const char *lf = src.lines == src.block ? nullptr : static_cast<const char *>(std::memchr(p, '\n', end - p));
            const char *next = lf ? lf + 1 : end;
            if (!lf)
                zarvit_rest(b.z, p, end);
            else if (!zarvit_plain(b.z, p, next, con))
                return;
            p = next;
        }
        // Only the end of the file, or a line longer than a block, leaves
        // the block without a line end at its end.
        const char *whole = src.lines > p ? src.lines : p;
        if (!runblock(b, fx, p, whole, con) || !zarvit_plain(b.z, whole, end, con))
            return;
        b.check();
    }
}
ZARVIT_LOOP_END

#if !defined(ZARVIT_LOOP_AVX2)
void run_zarvit_avx2(dostext &src, console &con);

void run_zarvit(dostext &src, console &con)
{
    if (scan_choice().path == scanpath::plain) {
        note_scanpath(scanpath::plain);
        return run_zarvit_plain(src, con);
    }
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
