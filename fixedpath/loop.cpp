#include "fixedpath/loop.h"

#include "common/bytemask.h"
#include "common/scanpath.h"
#include "common/textops.h"
#include "fixedpath/plain.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

// How the loop goes.  Every character is an opcode here, and every line
// end replaces buffer1 with the line's staged recording.  So within a
// line the buffers only move: at its start buffer1 holds H (the previous
// line's hand-over) and buffer2 holds B, and opcodes 2 to 5 print them,
// move them or drop them, nothing else (a 3 once input has ended only
// empties buffer1).  The effect of any line is then one of a few
// outcomes (eleven): at most two prints (H and B, each at most once) and
// what buffer2 holds at the line end.  A small automaton over the opcodes
// follows it, its states and moves derived at start-up by running textop
// itself over buffers that hold H and B.
//
// A block goes a segment (4 KiB) at a time.  Classifying it runs the
// automaton over the marked bytes (line ends and 2 to 5) with no branch
// on which came, and notes for every line end the line's state; the marks
// of the 1s tell where its recording starts.  Then every line runs the
// same straight-line code: its prints as copies of a fixed width (the
// second, which is nearly always empty, only when it is not), and the
// hand-over, which points at the recording where it stands.  The buffers
// are not touched within a line, so a line's effect is carried out at its
// end.  The loop takes only whole lines with no NUL (the reader sees to
// both) and, while input may still come, no 3, which must wait for it in
// order.  Those lines, prints and recordings too long for the fixed
// copies, and whatever runs on across blocks take the plain interpreter.

// Built for the bit instructions too where it is built for AVX2: with two
// chains of moves in the walk, a move without the copy of its count into
// CL pays.
ZARVIT_LOOP_BITS_BEGIN

namespace {

// The width of the fixed copies: a line's prints and its recording, line
// end included, of fewer characters take the straight-line code.
constexpr std::size_t copy_width = 64;
constexpr std::size_t seg_chunks = 64;
constexpr std::size_t seg_bytes = seg_chunks * mask_span;

// The bytes the automaton reads, by class.  A 3 waits for input until
// input has ended; from then on it only empties buffer1.
enum opclass : std::uint8_t { op_print, op_ended3, op_keep, op_fetch, op_lineend, op_read };
static_assert(op_lineend == 4 && op_read == 5);
constexpr std::size_t classes = 8;

// Where a buffer's text came from at a line's start: H (buffer1), B
// (buffer2), or nothing.  (H and B apart, so that the straight-line code
// writes their views as two stores, not one paired store that the next
// line's reads of either would have to wait out.)
enum origin : std::uint8_t { from_h, empty, from_b };

// At most 16 outcomes; each state stands at an offset below 64 (below).
constexpr std::size_t max_states = 16;
constexpr std::size_t state_span = 64;

struct outcome {
    origin print[2];   // what was printed so far, in order
    origin in1, in2;   // what buffer1 and buffer2 hold now
};

struct automaton {
    std::uint8_t next[max_states][classes];
    // The same moves for classifying, a word per byte read.  A state is
    // named by an offset below 64, the start state by 0, and the six bits
    // of a move word from a state's offset up are the offset of its next
    // state: a move is one shift (whose count the processor itself keeps
    // below 64), so that the chain of moves through a segment takes one
    // step a byte and waits on no lookup in memory.  The offsets are
    // placed so that fields that overlap agree.  The 3 is the one of a
    // console whose input has ended; while input may come a 3 waits and
    // stops classifying before it moves.
    std::uint64_t move[256];
    std::uint8_t lineend[256];   // 1 for the line end, 0 for every other byte
    std::uint8_t at[max_states]; // the offset of each state
    outcome out[state_span];     // the outcomes by offset
};

// The offset of the next state in a move word, from the shift of a move.
std::uint8_t stateat(std::uint64_t moved)
{
    return static_cast<std::uint8_t>(moved & (state_span - 1));
}

// Runs textop over the opcodes of ops on buffers that start as "H" and
// "B", through a console whose input has ended and which keeps what is
// printed, and reads off the outcome.
outcome observe(const char *ops, std::size_t n)
{
    static console scratch;
    con_init(scratch, nullptr, nullptr, nullptr, nullptr);
    scratch.inend = true;
    textbuf b1, b2;
    std::memcpy(b1, "H", 2);
    std::memcpy(b2, "B", 2);
    textpair t{b1, b2, 1, 1};
    for (std::size_t k = 0; k < n; ++k)
        textop(ops[k], t, scratch);
    auto which = [](const char *s, std::size_t len) {
        return len == 0 ? empty : *s == 'H' ? from_h : from_b;
    };
    outcome o{};
    o.print[0] = scratch.olen > 0 ? which(scratch.obuf, 1) : empty;
    o.print[1] = scratch.olen > 1 ? which(scratch.obuf + 1, 1) : empty;
    o.in1 = which(t.buffer1, t.len1);
    o.in2 = which(t.buffer2, t.len2);
    return o;
}

bool same(const outcome &a, const outcome &b)
{
    return a.print[0] == b.print[0] && a.print[1] == b.print[1] && a.in1 == b.in1 &&
           a.in2 == b.in2;
}

// The bytes the automaton reads, and their classes.
constexpr char read_bytes[] = {record_op + 1, record_op + 2, record_op + 3, mellox_op_last, '\n'};
static_assert(record_op + 4 == mellox_op_last && record_op + 2 == read_op);
constexpr opclass read_classes[] = {op_print, op_ended3, op_keep, op_fetch, op_lineend};
constexpr std::size_t read_count = sizeof read_bytes;

// The move words as far as the states placed so far fix them: each
// word's bits and which of them are fixed.
struct movefields {
    std::uint64_t word[read_count] = {};
    std::uint64_t known[read_count] = {};

    // Sets the field at offset o of word k to v.  Fails when it disagrees
    // with a field that overlaps it, or would need bits past the word's
    // end (a shift reads those as zero).
    bool set(std::size_t k, unsigned o, std::uint64_t v)
    {
        if (o + std::bit_width(v) > 64)
            return false;
        std::uint64_t mask = std::uint64_t{state_span - 1} << o, bits = v << o;
        if ((word[k] ^ bits) & known[k] & mask)
            return false;
        word[k] |= bits;
        known[k] |= mask;
        return true;
    }
};

// The offsets in the order they are tried: six apart first, so that
// fields overlap only where they must, then the others.  (In plain order
// a placement takes some 15 000 tries, in this some 800.)
constexpr auto offset_order = [] {
    std::array<std::uint8_t, state_span> t{};
    std::size_t n = 0;
    for (unsigned pass = 0; pass < 2; ++pass)
        for (unsigned o = 0; o < state_span; ++o)
            if ((o % 6 == 0) == (pass == 0))
                t[n++] = static_cast<std::uint8_t>(o);
    return t;
}();

// Places states s on at offsets where their fields agree with those of
// the states before, the start state at 0, by trying each free offset in
// turn and going back when none is left; f holds the fields of the states
// before s, and done those of all once placed.  Eleven states need 66
// bits of fields, so some must overlap.
bool place(automaton &a, std::size_t states, std::size_t s, const movefields &f,
           movefields &done)
{
    if (s == states) {
        done = f;
        return true;
    }
    for (std::size_t i = 0; i < (s == 0 ? 1 : state_span); ++i) {
        unsigned o = offset_order[i];
        if (std::find(a.at, a.at + s, o) != a.at + s)
            continue;
        a.at[s] = static_cast<std::uint8_t>(o);
        // The fields that s fixes now: its own moves to states placed
        // (itself among them), and the moves of those before it to s.
        movefields g = f;
        bool fits = true;
        for (std::size_t k = 0; k < read_count && fits; ++k) {
            std::size_t t = a.next[s][read_classes[k]];
            if (t <= s)
                fits = g.set(k, o, a.at[t]);
            for (std::size_t r = 0; r < s && fits; ++r)
                if (a.next[r][read_classes[k]] == s)
                    fits = g.set(k, a.at[r], o);
        }
        if (fits && place(a, states, s + 1, g, done))
            return true;
    }
    return false;
}

// Builds the automaton: a state is an outcome, reached first by the
// opcode sequence kept for it; each move appends one opcode to that
// sequence and runs it again.  Since the outcome is all the state there
// is (the buffers' contents and what was printed), equal outcomes have
// equal futures, and the states close.
void derive(automaton &a)
{
    static const char *const ops = read_bytes;
    static const opclass cls[] = {op_print, op_ended3, op_keep, op_fetch};
    char seq[max_states][max_states];
    std::size_t len[max_states] = {};
    std::size_t states = 1;
    outcome found[max_states];
    found[0] = observe("", 0);
    for (std::size_t s = 0; s < states; ++s) {
        a.next[s][op_read] = static_cast<std::uint8_t>(s);
        a.next[s][op_lineend] = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            char probe[max_states + 1];
            std::memcpy(probe, seq[s], len[s]);
            probe[len[s]] = ops[k];
            outcome o = observe(probe, len[s] + 1);
            std::size_t t = 0;
            while (t < states && !same(found[t], o))
                ++t;
            if (t == states) {
                // Outcomes are few (buffer contents and at most two
                // prints); a new one past the table would be a fault.
                if (states == max_states)
                    __builtin_trap();
                std::memcpy(seq[t], probe, len[s] + 1);
                len[t] = len[s] + 1;
                found[t] = o;
                ++states;
            }
            a.next[s][cls[k]] = static_cast<std::uint8_t>(t);
        }
    }
    movefields f;
    if (!place(a, states, 0, movefields{}, f))
        __builtin_trap();
    const std::uint64_t *word = f.word;
    std::memset(a.move, 0, sizeof a.move);
    std::memset(a.lineend, 0, sizeof a.lineend);
    std::memset(a.out, 0, sizeof a.out);
    a.lineend[static_cast<unsigned char>('\n')] = 1;
    for (std::size_t k = 0; k < read_count; ++k)
        a.move[static_cast<unsigned char>(read_bytes[k])] = word[k];
    for (std::size_t s = 0; s < states; ++s)
        a.out[a.at[s]] = found[s];
}

// A buffer's storage: its 255 bytes, then room for a fixed-width copy that
// starts at its last character.
struct slot {
    textbuf text;
    char spill[copy_width];
};

// What the automaton's origins stand for: text[from_h] is buffer1,
// text[from_b] buffer2 and text[empty] always empty, so that a line's
// prints and hand-over pick their text by index.  The hand-over changes
// the two slots round instead of copying what buffer2 keeps.
struct buffers {
    slot slots[2];
    char *text[3];
    std::size_t len[3];
    std::uint8_t state;    // the automaton's state for the line so far
    std::uint32_t from;    // block offset where the line's recording goes on, or none
    std::uint32_t line;    // block offset where the line so far starts
    // The plain interpreter's state, whose buffer1 and buffer2 are H and B
    // whenever it runs.
    mellox_state m;
    textbuf tmpbuf;

    void check() const
    {
        checktext(text[from_h], len[from_h]);
        checktext(text[from_b], len[from_b]);
    }

    // Runs [from, to) on the plain interpreter, the buffers handed to it
    // and taken back.  Returns false once a write has failed.
    bool plain(const char *from, const char *to, console &con)
    {
        m.t = {text[from_h], text[from_b], len[from_h], len[from_b]};
        bool ok = mellox_plain(m, from, to, con);
        text[from_h] = m.t.buffer1, text[from_b] = m.t.buffer2;
        len[from_h] = m.t.len1, len[from_b] = m.t.len2;
        check();
        return ok;
    }
};

constexpr std::uint32_t none = ~std::uint32_t{0};


struct segment {
    std::uint32_t start;     // block offset of the segment
    const char *text;        // where it starts
    std::uint32_t carried;   // the recording of a line from before, or none
    std::uint32_t first;     // block offset where its first line starts
    std::size_t chunks;
    std::size_t lines;
    // Every line end: its offset in the segment, and the automaton's state
    // there in the top six bits.  (One word, so that classifying stores
    // one a marked byte, not two: stores, not instructions, bind it.  The
    // state's bits above its offset fall off the word's top.)
    std::uint32_t lf[seg_bytes + 1];
    // The 1s and the line ends by chunk: the first of them in a line is
    // where its recording starts, or its end, when it has none.
    bytemask stops[seg_chunks + 2];
};

constexpr unsigned lf_stateshift = 26;
static_assert(seg_bytes < 1u << lf_stateshift && state_span << lf_stateshift == 1ull << 32);

// A line end's word: its offset in the segment, and the state there.
std::uint32_t lfat(std::uint32_t lf)
{
    return lf & ((1u << lf_stateshift) - 1);
}

std::uint8_t lfstate(std::uint32_t lf)
{
    return static_cast<std::uint8_t>(lf >> lf_stateshift);
}

// Line i's line end.
std::uint32_t lfat(const segment &s, std::size_t i)
{
    return lfat(s.lf[i]);
}


// The lesser of a and b, with no branch.
std::uint32_t least(std::uint32_t a, std::uint32_t b)
{
    return b ^ ((a ^ b) & -static_cast<std::uint32_t>(a < b));
}

// Where the recording of a line from block offset start to stop starts:
// after its first 1, or none.
std::uint32_t firstone(std::uint32_t start, std::uint32_t stop, const char *block)
{
    const char *one = static_cast<const char *>(std::memchr(block + start, record_op, stop - start));
    return one ? static_cast<std::uint32_t>(one - block) + 1 : none;
}

// The marks of a chunk that classifying takes, from one look at its bytes:
// the line ends with the 1s, and the bytes the automaton reads (the line
// ends and the opcodes 2 to 5; a 1 only starts a recording).
struct chunkmarks {
    bytemask stops, read;
};

chunkmarks marks(const char *p)
{
    bytemask lfs = loop_isa::bytes_equal(p, '\n');
    return {lfs | loop_isa::bytes_equal(p, record_op),
            lfs | loop_isa::bytes_between(p, record_op + 1, mellox_op_last)};
}

// Classifies the segment at block offset start up to end: runs the
// automaton over its marked bytes and notes every line end.  Returns the
// segment's length.
std::size_t classify(segment &s, buffers &b, const automaton &a, const char *block,
                     std::uint32_t start, const char *end)
{
    const char *base = block + start;
    auto left = static_cast<std::size_t>(end - base);
    s.start = start;
    s.text = base;
    s.carried = b.from;
    s.first = b.line;
    s.chunks = left >= seg_bytes ? seg_chunks : (left + mask_span - 1) / mask_span;

    std::uint64_t state = b.state;
    std::size_t lines = 0, stop = left < seg_bytes ? left : seg_bytes;
    // The marks of all chunks first, as a list of the marked bytes'
    // offsets, then the automaton over that list: one loop through the
    // segment, with no missed guess at each chunk's end, where the number
    // of marks in a chunk varies.
    std::uint16_t marked[seg_bytes + list_group];
    std::size_t count = 0;
    for (std::size_t c = 0; c < s.chunks; ++c) {
        const char *p = base + c * mask_span;
        // A chunk shorter than 64 bytes is read from a copy padded with
        // zeros.
        chunkmarks mk;
        if (end - p >= static_cast<std::ptrdiff_t>(mask_span)) {
            mk = marks(p);
        } else {
            char pad[mask_span] = {};
            std::memcpy(pad, p, static_cast<std::size_t>(end - p));
            mk = marks(pad);
        }
        s.stops[c] = mk.stops;
        count = loop_isa::list_marks(marked, count, mk.read, static_cast<unsigned>(c * mask_span));
    }
    // One move of the automaton over marked byte k, the line ends noted
    // from lf on: every marked byte fills the next slot, and only a line
    // end keeps it.
    auto step = [&](std::size_t k, std::uint32_t *lf, std::size_t &n, std::uint64_t &st) {
        std::uint32_t pos = marked[k];
        auto ch = static_cast<unsigned char>(base[pos]);
        lf[n] = pos | static_cast<std::uint32_t>(st) << lf_stateshift;
        n += a.lineend[ch];
        st = a.move[ch] >> stateat(st);
    };
    std::size_t k = 0;
    {
        // Once input has ended no 3 waits, and the list is walked as two
        // chains of moves at once, the second from a line end near its
        // middle, where the state is known: the start state.  Each move
        // waits on the one before it; two chains side by side give the
        // processor two to overlap.  (Three or four, with their counts
        // and states in arrays, ran out of registers and were slower.)
        // The first chain's lines stay below that line end's index, so
        // the second notes its own from there and moves them down after.
        std::size_t mid = count / 2;
        while (mid < count && base[marked[mid]] != '\n')
            ++mid;
        std::size_t split = mid < count ? mid + 1 : count;
        std::size_t k2 = split, lines2 = 0;
        std::uint64_t state2 = 0;
        std::uint32_t *lf2 = s.lf + split;
        std::size_t both = std::min(split, count - split);
        for (; k < both; ++k, ++k2) {
            step(k, s.lf, lines, state);
            step(k2, lf2, lines2, state2);
        }
        for (; k < split; ++k)
            step(k, s.lf, lines, state);
        for (; k2 < count; ++k2)
            step(k2, lf2, lines2, state2);
        if (split < count) {
            std::memmove(s.lf + lines, lf2, lines2 * sizeof *lf2);
            lines += lines2;
            state = state2;
        }
    }
    s.stops[s.chunks] = s.stops[s.chunks + 1] = 0;
    s.lines = lines;
    b.state = stateat(state);
    // The recording the next segment goes on with: that of the line this
    // one ends in, from its start or the segment's.
    auto stopat = static_cast<std::uint32_t>(start + stop);
    if (lines > 0) {
        b.line = start + lfat(s, lines - 1) + 1;
        b.from = firstone(b.line, stopat, block);
    } else {
        b.from = least(b.from, firstone(start, stopat, block));
    }
    return stop;
}

// The line from block offset start to its line end at lf on the plain
// interpreter; the buffers are in their slots.  Returns false once a
// write has failed.
bool plainline(buffers &b, std::uint32_t start, std::uint32_t lf, const char *block, console &con)
{
    // The lines after it find room for their prints at once.
    constexpr std::size_t outlim = sizeof con.obuf - 2 * copy_width;
    if (con.olen > outlim && !con_flush(con))
        return false;
    return b.plain(block + start, block + lf + 1, con);
}

// Copies the views of H and B into the slots, as the plain code and the
// next block need them.  A view that is already its slot's text stays;
// the other takes the slot left over.
void keepviews(buffers &b, const char *hp, std::size_t lh, const char *bp, std::size_t lb)
{
    char *s0 = b.slots[0].text, *s1 = b.slots[1].text;
    bool h0 = lh > 0 && hp == s0, h1 = lh > 0 && hp == s1;
    bool b0 = lb > 0 && bp == s0, b1 = lb > 0 && bp == s1;
    char *hd = h0 || (!h1 && b1) ? s0 : s1;
    if (!h0 && !h1 && !b0 && !b1)
        hd = s0;
    char *bd = hd == s0 ? s1 : s0;
    // Only a view in the block moves, and never onto the other's slot.
    if (hd != hp)
        std::memcpy(hd, hp, lh);
    if (bd != bp)
        std::memcpy(bd, bp, lb);
    hd[lh] = '\0';
    bd[lb] = '\0';
    b.text[from_h] = hd;
    b.text[from_b] = bd;
    b.len[from_h] = lh;
    b.len[from_b] = lb;
    b.check();
}

// H and B as views (where their text stands, and its length), in a slot
// or in the block itself: a line hands over its recording by pointing at
// it, and prints read from wherever the text stands.  So no line reads
// back a buffer that the line before has just written.  The views are
// indexed by origin, as the outcomes name them, the third always empty.
struct views {
    const char *text[3];
    std::size_t len[3];
};

// The reach of a look at the marks (marks_from shows at least 57 of them
// exactly): two looks find a line's first 1 or end up to 112 bytes from
// its start, and a line whose first stop lies further takes the plain
// interpreter.  Added to that offset and halved, it shows such a line in
// the bits from copy_width up, as a print or a recording too long for the
// fixed copies does.
constexpr std::size_t look_span = 56;
constexpr std::size_t look_slack = 15;
static_assert((2 * look_span + look_slack) >> 1 < copy_width &&
              (2 * look_span + 1 + look_slack) >> 1 >= copy_width);

// Runs the lines of segment s from line i on with the straight-line code,
// while the output block surely has room for them, up to the first that
// needs the plain code or to line stop.  Returns where it stopped.
// (Kept apart, so that its loop has the registers to itself.)
[[gnu::noinline]] std::size_t fastlines(views &vw, console &con, const automaton &a,
                                        const segment &s, std::size_t i, std::size_t stop)
{
    constexpr std::size_t line_out = 2 * copy_width;
    constexpr std::size_t outlim = sizeof con.obuf - line_out;
    std::size_t olen = con.olen;
    if (olen > outlim)
        return i;
    // The lines that surely find room for their prints.
    stop = std::min(stop, i + (outlim - olen) / line_out + 1);
    views v = vw;
    // Where the next print goes: one register, and one sum a print.
    char *out = con.obuf + olen;
    const char *seg = s.text;
    std::uint32_t start = i == 0 ? 0 : lfat(s, i - 1) + 1;
    // The lines by their words alone, so that the loop keeps no index and
    // no segment in its registers.
    const std::uint32_t *line = s.lf + i, *last = s.lf + stop;
    const bytemask *stops = s.stops;
    for (; line < last; ++line) {
        std::uint32_t lf = lfat(*line);
        const outcome &o = a.out[lfstate(*line)];
        // The line's first 1 or its line end, whichever comes first: the
        // recording follows it, the line end included.
        // A second look from 56 on, taken when the first finds nothing
        // (a comment line longer than it), so that such lines stay here.
        std::size_t k1 = lowmark(marks_from(stops, start));
        std::size_t k2 = look_span + lowmark(marks_from(stops, start + look_span));
        std::size_t k = k1 < look_span ? k1 : k2;
        std::uint32_t from = start + static_cast<std::uint32_t>(k) + 1;
        std::size_t n = lf + 1 - from;
        std::size_t p0 = v.len[o.print[0]], p1 = v.len[o.print[1]];
        if ((p0 | p1 | n | (k + look_slack) >> 1) >= copy_width)
            break;
        loop_isa::copy_fixed<copy_width>(out, v.text[o.print[0]]);
        out += p0;
        // A second print that is not empty needs H printed, then B
        // fetched and printed, all on one line: rare enough in any program
        // that a branch on it is nearly always guessed right, and cheaper
        // than a second fixed copy on every line.
        if (p1 != 0) [[unlikely]] {
            loop_isa::copy_fixed<copy_width>(out, v.text[o.print[1]]);
            out += p1;
        }
        // buffer2 keeps B, or H, or nothing; buffer1 is the staged line.
        v.text[from_b] = v.text[o.in2];
        v.len[from_b] = v.len[o.in2];
        v.text[from_h] = seg + from;
        v.len[from_h] = n;
        start = lf + 1;
    }
    vw = v;
    con.olen = static_cast<std::size_t>(out - con.obuf);
    return static_cast<std::size_t>(line - s.lf);
}

// Runs the lines of a classified segment.  Returns false once a write has
// failed.
bool runsegment(buffers &b, const automaton &a, const segment &s, const char *block,
                console &con)
{
    // A line that finds the output block too full takes the plain code.
    // (Its copy from the block may read into dostext's slack.)
    static_assert(copy_width <= dostext_slack);
    std::size_t i = 0;
    // A first line whose recording began before the segment takes the
    // plain interpreter, from where the line starts.
    if (s.carried != none && s.lines > 0) {
        if (!plainline(b, s.first, s.start + lfat(s, 0), block, con))
            return false;
        i = 1;
    }
    views v;
    for (origin k : {from_h, from_b, empty}) {
        v.text[k] = b.text[k];
        v.len[k] = b.len[k];
    }
    while (i < s.lines) {
        std::size_t was = i;
        i = fastlines(v, con, a, s, i, s.lines);
        if (i == s.lines)
            break;
        // Lines that ran until the output block might be too full for
        // the next go on, if it is not.
        if (i != was && con.olen <= sizeof con.obuf - 2 * copy_width)
            continue;
        std::uint32_t start = i == 0 ? s.first : s.start + lfat(s, i - 1) + 1;
        keepviews(b, v.text[from_h], v.len[from_h], v.text[from_b], v.len[from_b]);
        // The plain interpreter writes what fits and flushes the rest.
        if (!plainline(b, start, s.start + lfat(s, i), block, con))
            return false;
        v.text[from_h] = b.text[from_h], v.text[from_b] = b.text[from_b];
        v.len[from_h] = b.len[from_h], v.len[from_b] = b.len[from_b];
        ++i;
    }
    keepviews(b, v.text[from_h], v.len[from_h], v.text[from_b], v.len[from_b]);
    return true;
}

// Runs the whole lines of the block from offset start to stop, with no 3
// among them while input may still come.  Returns false once a write has
// failed.
bool runlines(buffers &b, const automaton &a, const char *block, std::uint32_t start,
              std::uint32_t stop, console &con)
{
    segment s;
    b.state = 0;
    b.from = none;
    b.line = start;
    while (start < stop) {
        std::size_t k = classify(s, b, a, block, start, block + stop);
        if (!runsegment(b, a, s, block, con))
            return false;
        start += static_cast<std::uint32_t>(k);
    }
    return true;
}

// A 3 this close to where the loop stands sends the next dense_span bytes
// of lines to the plain interpreter.
constexpr std::size_t short_stretch = 256;
constexpr std::size_t dense_span = 4096;

// The next line end at or after p, or end.
const char *nextline(const char *p, const char *end)
{
    const char *lf = static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    return lf ? lf + 1 : end;
}

} // namespace

void ZARVIT_LOOP_ENTRY(run_mellox)(dostext &src, console &con)
{
    // The NULs that can change nothing never reach the loop.
    src.nul = nulrule::drop;
    automaton a;
    derive(a);
    static const char nothing[copy_width] = {};
    buffers b;
    b.text[from_h] = b.slots[0].text;
    b.text[from_b] = b.slots[1].text;
    b.text[empty] = const_cast<char *>(nothing);
    mellox_start(b.m, b.text[from_h], b.text[from_b], b.tmpbuf);
    b.len[from_h] = b.len[from_b] = b.len[empty] = 0;
    // Whether the block before ended inside a line.
    bool inline_ = false;

    auto plain = [&](const char *from, const char *to) { return b.plain(from, to, con); };
    while (dostext_fill(src)) {
        const char *block = src.block, *p = src.pos, *end = src.end;
        // The rest of a line longer than a block.
        if (inline_) {
            const char *next = nextline(p, end);
            if (!plain(p, next))
                return;
            p = next;
        }
        // Only the end of the file, or a line longer than a block, leaves
        // the block without a line end at its end.
        const char *whole = src.lines > p ? src.lines : p;
        while (p < whole) {
            // While input may come, a line with a 3 takes the plain
            // interpreter, which waits for it.
            const char *three = con.inend ? nullptr : static_cast<const char *>(std::memchr(p, read_op, static_cast<std::size_t>(whole - p)));
            const char *stop = three ? three : whole;
            while (stop > p && stop[-1] != '\n')
                --stop;
            // Where 3s come close together (a 3 within a few lines), the
            // plain interpreter takes the next stretch of lines whole: it
            // costs less there than finding each 3 and classifying the few
            // lines between them.
            if (three && stop - p < static_cast<std::ptrdiff_t>(short_stretch)) {
                const char *to = nextline(whole - p > static_cast<std::ptrdiff_t>(dense_span) ? p + dense_span : whole, whole);
                if (!plain(p, to))
                    return;
                p = to;
                continue;
            }
            if (!runlines(b, a, block, static_cast<std::uint32_t>(p - block),
                          static_cast<std::uint32_t>(stop - block), con))
                return;
            if (!three)
                break;
            p = nextline(three, whole);
            if (!plain(stop, p))
                return;
        }
        if (!plain(whole, end))
            return;
        inline_ = end[-1] != '\n';
    }
}
ZARVIT_LOOP_END

#if !defined(ZARVIT_LOOP_AVX2)
void run_mellox_avx2(dostext &src, console &con);

void run_mellox(dostext &src, console &con)
{
    if (scan_choice().path == scanpath::plain) {
        note_scanpath(scanpath::plain);
        return run_mellox_plain(src, con);
    }
#if defined(ZARVIT_MASK_AVX2)
    if (scan_choice().path == scanpath::avx2) {
        note_scanpath(scanpath::avx2);
        return run_mellox_avx2(src, con);
    }
#endif
    note_scanpath(scanpath::base);
    run_mellox_base(src, con);
}
#endif
