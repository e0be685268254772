#include "progen.h"

#include <algorithm>
#include <vector>

std::uint64_t rng::next()
{
    std::uint64_t z = (s += 0x9e3779b97f4a7c15);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
    return z ^ (z >> 31);
}

std::size_t rng::below(std::size_t n)
{
    return static_cast<std::size_t>(next() % n);
}

std::size_t rng::between(std::size_t lo, std::size_t hi)
{
    return lo + below(hi - lo + 1);
}

bool rng::percent(unsigned p)
{
    return below(100) < p;
}

namespace {

// The widths of the loops' fixed copies, now and as they may become, and
// the caps: 254 characters of a buffer, 253 of a staged mellox line.
constexpr std::size_t widths[] = {16, 32, 48, 56, 64};
constexpr std::size_t textcap = 254;
constexpr std::size_t stagecap = 253;
// The reach of the look that finds a mellox line's first 1: two looks of
// about a copy's width.
constexpr std::size_t twolooks = 112;
constexpr std::size_t nowhere = std::string::npos;

const char punctuation[] = " .,;:!?%-_()[]{}<>/\\'\"@#$&*+=~^|`";

struct builder {
    lang l;
    rng r;
    std::string prog;
    std::vector<std::string> words;   // a word for each wait, in order
    // The program's habits, each a percentage.
    unsigned crlf;       // lines that end in CR LF
    unsigned cr;         // lines with a CR inside
    unsigned nul;        // lines with NULs inside
    unsigned nulstart;   // lines that start with a NUL
    unsigned digits;     // text bytes that are digits
    unsigned odd;        // text bytes that are controls or above 0x7f
    bool dense = false;  // short acting lines throughout, so no segment is walked
    bool bare = false;   // one-byte lines throughout, the padding too

    // The program as the reader hands it to the loop when it is read in
    // whole reads (dostext): the cleaned bytes of the block that the next
    // byte falls in, and the read it comes in, in the program's offsets.
    struct reading {
        std::string block;            // the block's cleaned bytes so far
        bool linestart = true;        // the block starts a line
        std::size_t at = 0;           // program bytes followed so far
        std::size_t end = gen_block;  // where the read ends
        std::size_t from = 0;         // the block's size when the read began
        std::size_t drop = nowhere;   // the read's first byte left out: its squeeze starts there
    } rd;

    bool mellox() const { return l == lang::mellox; }

    std::size_t pick(std::size_t lo, std::size_t hi) { return r.between(lo, hi); }
    std::size_t width() { return widths[r.below(std::size(widths))]; }
    // n give or take k, never below 0: half of them within one of n,
    // where a limit is met exactly.
    std::size_t near(std::size_t n, std::size_t k)
    {
        if (r.percent(50))
            k = std::min<std::size_t>(k, 1);
        std::size_t d = r.below(2 * k + 1);
        return n + d < k ? 0 : n + d - k;
    }

    // One text byte, not prev: never a line end, CR, NUL or Ctrl-Z, and in
    // an inert mellox text never an opcode.
    char byte(char prev, bool inert)
    {
        for (;;) {
            char c;
            std::size_t k = r.below(100);
            if (k < digits)
                c = static_cast<char>('0' + r.below(10));
            else if (k < digits + odd)
                c = static_cast<char>(r.percent(60) ? 0x80 + r.below(128) : 1 + r.below(31));
            else if (k < digits + odd + 15)
                c = punctuation[r.below(sizeof punctuation - 1)];
            else
                c = static_cast<char>(r.percent(50) ? 'a' + r.below(26) : 'A' + r.below(26));
            if (c == prev || c == '\n' || c == '\r' || c == 0x1a)
                continue;
            if (inert && mellox() && c >= '1' && c <= '5')
                continue;
            // Every byte of a mellox text is read as an opcode: a 3 waits.
            if (c == '3' && mellox())
                words.push_back(word());
            return c;
        }
    }

    std::string text(std::size_t n, bool inert = false)
    {
        std::string s;
        char prev = 0;
        for (std::size_t k = 0; k < n; ++k)
            s += prev = byte(prev, inert);
        return s;
    }

    // A typed word: never white space, rarely a NUL, and lengths around
    // the widths, past the cap and past the console's 16 KiB input block.
    std::string word()
    {
        std::size_t k = r.below(100), n;
        if (k < 50)
            n = pick(1, 12);
        else if (k < 70)
            n = near(width(), 3);
        else if (k < 85)
            n = pick(240, 270);
        else if (k < 99)
            n = pick(13, 200);
        else
            n = pick(16370, 16400);
        n = std::max<std::size_t>(n, 1);
        std::string w;
        char prev = 0;
        while (w.size() < n) {
            char c = static_cast<char>(r.percent(85) ? 'a' + r.below(26) : 0x21 + r.below(0x5e));
            if (r.percent(1))
                c = r.percent(50) ? '\0' : static_cast<char>(0x80 + r.below(128));
            if (c != prev)
                w += prev = c;
        }
        return w;
    }

    // The length of a line's rest: short ones most, then around the
    // widths, then longer, past the caps, and now and then past a segment.
    std::size_t length()
    {
        std::size_t k = r.below(100);
        if (k < 35)
            return pick(0, 8);
        if (k < 60)
            return near(width(), 3);
        if (k < 85)
            return pick(9, 120);
        if (k < 97)
            return pick(121, 300);
        return pick(300, 5000);
    }

    // A line with the program's habits: NULs and a CR inside, CR LF.
    void line(std::string body)
    {
        if (!body.empty() && r.percent(nul))
            for (std::size_t k = pick(1, 3); k > 0; --k)
                body.insert(pick(1, body.size()), std::string(r.percent(70) ? 1 : pick(2, 40), '\0'));
        if (r.percent(nulstart))
            body.insert(0, 1, '\0');
        if (r.percent(cr))
            body.insert(r.below(body.size() + 1), 1, '\r');
        prog += body;
        prog += r.percent(crlf) ? "\r\n" : "\n";
    }

    // A byte followed by a text.  (Not c + text: GCC 12 warns wrongly of
    // an overlap in the insert that makes.)
    std::string led(char c, std::size_t n, bool inert = false)
    {
        std::string s(1, c);
        s += text(n, inert);
        return s;
    }

    void record(std::size_t n) { line(led('1', n)); }

    // An opcode line of zarvit, its rest ignored; in mellox a line of
    // opcodes among other bytes.
    void op(char c)
    {
        if (c == '3')
            words.push_back(word());
        if (!mellox()) {
            line(led(c, r.percent(30) ? length() : 0));
            return;
        }
        std::string s(1, c);
        for (std::size_t k = r.percent(50) ? 0 : pick(1, 5); k > 0; --k) {
            char o = static_cast<char>(r.percent(70) ? '2' + r.below(4) : 'x');
            if (o == '3')
                words.push_back(word());
            s += o;
        }
        line(s);
    }

    // A line that does nothing, of n bytes before its line end.
    void comment(std::size_t n)
    {
        static const char first[] = "#0789 .xZ";
        if (n == 0) {
            line("");
            return;
        }
        char c = r.percent(10) ? static_cast<char>(0x80 + r.below(128)) : first[r.below(sizeof first - 1)];
        line(led(c, n - 1, true));
    }

    // A line of any kind.
    void any(std::size_t len)
    {
        if (mellox() && r.percent(6)) {
            one_inside(len);
            return;
        }
        std::size_t k = r.below(100);
        if (k < 35)
            record(len);
        else if (k < 50)
            op('2');
        else if (k < 58)
            op(mellox() ? '2' : '6');
        else if (k < 64)
            op('4');
        else if (k < 70)
            op('5');
        else if (k < 73)
            op('3');
        else
            comment(len);
    }

    void print()
    {
        op('2');
        if (!mellox() && r.percent(50))
            op('6');
    }

    // A buffer brought near a cap, then a recording or a word that meets
    // it around a copy's width, then printed: where two limits meet.
    void limits()
    {
        std::size_t w = width();
        // From an empty buffer1, so that the lengths meet where aimed.
        op('2');
        if (mellox()) {
            // A staged line near its cap, or a short line handed to
            // buffer2 and a long one printed with it.
            std::size_t k = r.below(3);
            if (k == 0) {
                record(near(stagecap, 3));
                print();
            } else if (k == 1) {
                record(near(w, 3));
                op('4');
                record(near(stagecap - w, 3));
                static const char *const ends[] = {"2", "52", "25", "252", "452", "245", "2452", "54", "5252"};
                line(ends[r.below(std::size(ends))]);
                print();
            } else {
                record(near(w, 2));
                print();
            }
            return;
        }
        std::size_t a = near(textcap - w, 3), b = near(w, 3);
        switch (r.below(5)) {
        case 0:
            record(a);
            break;
        case 1:
            // The same length out of two or three recordings.
            for (std::size_t left = a, k = pick(1, 2); ; --k) {
                std::size_t n = k == 0 ? left : pick(0, left);
                record(n);
                left -= n;
                if (k == 0)
                    break;
            }
            break;
        case 2:
            // Handed over and back.
            record(a);
            op('4');
            op('5');
            break;
        case 3:
            // Brought back in place of another recording.
            record(a);
            op('4');
            record(pick(0, 60));
            op('5');
            break;
        default:
            // A typed word of that length.
            op('3');
            words.back() = text(a);
            for (char &c : words.back())
                if (c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\0')
                    c = '_';
            break;
        }
        record(b);
        print();
    }

    // Follows the program written so far as the reader reads it in whole
    // reads: a read fills what the block has left, a block ends at the
    // last line end of the read that brought one (the rest goes on into
    // the next block), and the cleaning leaves out every CR (but in zarvit
    // one before a line end of the same read, which becomes a line end)
    // and the NULs that the loop's rule lets go (all in mellox, in zarvit
    // those that do not start a line).  The squeeze starts at the read's
    // first CR or NUL to leave out.
    void follow()
    {
        for (;;) {
            if (rd.at == rd.end) {
                bool lf = rd.block.find('\n', rd.from) != nowhere;
                if (lf || rd.block.size() >= gen_block) {
                    std::size_t cut = lf ? rd.block.rfind('\n') + 1 : rd.block.size();
                    rd.linestart = rd.block[cut - 1] == '\n';
                    rd.block.erase(0, cut);
                }
                rd.from = rd.block.size();
                rd.end = rd.at + gen_block - rd.block.size();
                rd.drop = nowhere;
            }
            if (rd.at == prog.size())
                return;
            // The bytes up to the next CR or NUL as they are.
            std::size_t stop = std::min(rd.end, prog.size()), plain = rd.at;
            while (plain < stop && prog[plain] != '\r' && prog[plain] != '\0')
                ++plain;
            rd.block.append(prog, rd.at, plain - rd.at);
            rd.at = plain;
            if (plain == stop)
                continue;
            char c = prog[rd.at];
            bool keep = c == '\0' && !mellox() && (rd.block.empty() ? rd.linestart : rd.block.back() == '\n');
            // In zarvit a CR LF of one read is kept as two line ends.
            bool lineend = c == '\r' && !mellox() && rd.at + 1 < stop && prog[rd.at + 1] == '\n';
            if (keep || lineend)
                rd.block += lineend ? '\n' : c;
            if (!keep && rd.drop == nowhere)
                rd.drop = rd.at;
            ++rd.at;
        }
    }

    static std::size_t nextline(const std::string &s, std::size_t at)
    {
        std::size_t lf = s.find('\n', at);
        return lf == nowhere ? s.size() : lf + 1;
    }

    // Where the loop's segments start that the next line of the block
    // falls in: after the rest of a line from the block before, and in
    // mellox, which runs a line with a 3 on its plain code while input may
    // still come (as it mostly may here), after the last such line, or
    // after the 4 KiB of lines that it runs whole where 3s stand close
    // together.  nowhere while those 4 KiB reach past what is written.
    std::size_t origin() const
    {
        const std::string &b = rd.block;
        std::size_t p = rd.linestart ? 0 : nextline(b, 0);
        if (!mellox())
            return p;
        for (;;) {
            std::size_t three = b.find('3', p);
            if (three == nowhere)
                return p;
            std::size_t lf = b.rfind('\n', three);
            std::size_t stop = lf == nowhere || lf < p ? p : lf + 1;
            if (stop - p >= 256) {
                p = nextline(b, three);
                continue;
            }
            if (p + gen_segment >= b.size())
                return nowhere;
            p = nextline(b, p + gen_segment);
        }
    }

    // n bytes of lines, each of len bytes with its line end (the last one
    // shorter), no CR among them, so that the offsets stay where they were
    // aimed.  Lines that do nothing, or with dense set short acting lines,
    // so that the loop that meets the edge classifies its segments rather
    // than walks them: it walks where acting lines are few.
    void pad(std::size_t n, std::size_t len, bool dense)
    {
        static const char inert[] = "#0789 .xZ";
        static const char acting[] = "12456";
        while (bare && n > 0) {
            prog += n == 1 ? "\n" : std::string(1, bare_op()) + '\n';
            n -= std::min<std::size_t>(n, 2);
        }
        while (n > 0) {
            std::size_t k = std::min(n, len);
            char c = dense ? acting[r.below(mellox() ? 4 : 5)] : inert[r.below(sizeof inert - 1)];
            if (k == 1)
                prog += "\n";
            else
                prog += led(c, k - 2, true) + '\n';
            n -= k;
        }
    }

    // The first byte of a line of one byte: mostly line ends, prints and
    // moves, which leave empty buffers empty, then recordings of nothing and
    // comments; in mellox, whose bytes all act, its opcodes but 3.
    char bare_op()
    {
        static const char zarvit_ops[] = "6666622244551#x.-";
        static const char mellox_ops[] = "222244551#x.6-";
        return mellox() ? mellox_ops[r.below(sizeof mellox_ops - 1)] : zarvit_ops[r.below(sizeof zarvit_ops - 1)];
    }

    // A line of one byte, with the program's habits (a CR LF, a NUL after
    // the byte or before it).
    void bare_line() { line(std::string(1, bare_op())); }

    // Among one-byte lines, a line that fills a buffer: a recording of
    // something, a word read (its line may be longer), or a recording
    // moved to buffer2 (then now and then a word read); or one that looks
    // like it and does not, a recording of nothing.
    void filler()
    {
        std::size_t k = r.below(100);
        if (k < 40) {
            record(pick(1, 12));
        } else if (k < 55) {
            record(0);
        } else if (k < 80) {
            op('3');
        } else {
            // The word may not come: then buffer1 is empty and buffer2 not.
            record(pick(1, 5));
            line("4");
            if (r.percent(50))
                op('3');
        }
    }

    // Pads so that the next line starts d bytes before the edge of a 4 KiB
    // segment (the next one, or one of the two after it) or of a 64 KiB
    // block.  Returns how far the next line's start stands from the next
    // segment's edge it meets: d, or a segment when it starts the next
    // block.
    std::size_t pad_to_edge(std::size_t d, bool block)
    {
        static const std::size_t lens[] = {1, 2, 3, 17, 40, 63, 64, 65, 100, 127, 200, 255, 1000, 4095, 5000};
        bool dense = this->dense || r.percent(50);
        std::size_t len = dense ? pick(2, 32) : r.percent(60) ? lens[r.below(std::size(lens))] : pick(1, 300);
        follow();
        std::size_t from = origin();
        for (; from == nowhere; from = origin()) {
            pad(gen_segment / 4, 64, false);
            follow();
        }
        std::size_t left = rd.end - rd.at;
        std::size_t p = left >= d ? left - d : left + gen_block - d;
        std::size_t dist = gen_segment;
        if (!block) {
            std::size_t off = rd.block.size();
            std::size_t edge = from + ((off - from) / gen_segment + 1 + (r.percent(50) ? 0 : r.below(3))) * gen_segment;
            if (edge < off + d)
                edge += gen_segment;
            // A segment's edge past the block's end is the block's edge.
            if (edge - d - off < left) {
                p = edge - d - off;
                dist = d;
            }
        }
        pad(p, len, dense);
        return dist;
    }

    // dist, or a segment when a line of n bytes from here would not end
    // in this block: it starts the next one.  (With room for what a
    // line's habits add.)
    std::size_t fits(std::size_t dist, std::size_t n)
    {
        follow();
        return n + 128 < rd.end - rd.at ? dist : gen_segment;
    }

    // n bytes of a mellox line before its first 1: plain bytes, now and
    // then with an opcode 2, 4 or 5 among them.
    std::string before_one(std::size_t n)
    {
        std::string s = text(n, true);
        for (std::size_t k = n > 0 && r.percent(30) ? pick(1, 4) : 0; k > 0; --k)
            s[r.below(n)] = "245"[r.below(3)];
        return s;
    }

    // The recording of such a line: plain bytes, now and then with
    // opcodes among them, but no 3, which would send the line to the plain
    // interpreter.
    std::string after_one(std::size_t n)
    {
        std::string s = text(n, true);
        for (std::size_t k = n > 0 && r.percent(30) ? pick(1, 4) : 0; k > 0; --k)
            s[r.below(n)] = "1245"[r.below(4)];
        return s;
    }

    // A mellox line whose first 1 comes after other bytes (opcodes among
    // them), up to where one and two looks of the loop reach and past.
    void one_inside(std::size_t len)
    {
        std::size_t k = r.below(100);
        std::size_t n = k < 55 ? pick(1, 8) : k < 80 ? near(width(), 2) : k < 90 ? near(twolooks, 3) : pick(9, 300);
        n = std::max<std::size_t>(n, 1);
        std::string s;
        char prev = 0;
        while (s.size() < n) {
            char c = r.percent(35) ? "2245x"[r.below(5)] : byte(prev, true);
            s += prev = c;
        }
        // Now and then a 3 among them, which waits.
        if (r.percent(5)) {
            s[r.below(n)] = '3';
            words.push_back(word());
        }
        s += '1';
        s += text(len);
        line(s);
    }

    // A mellox line from dist bytes before a segment's edge whose first 1
    // stands around the edge or past it, and a recording short enough for
    // the loop's straight-line code in the next segment; printed.
    void one_past(std::size_t dist)
    {
        std::size_t n = r.percent(70) ? pick(0, 50) : length();
        auto place = [&] { return r.percent(50) ? near(dist, 2) : dist + pick(0, 200); };
        std::size_t at = place();
        if (fits(dist, at + n + 2) != dist) {
            dist = gen_segment;
            at = place();
        }
        std::string s = before_one(at);
        s += '1';
        s += after_one(n);
        line(s);
        print();
    }

    // A mellox line longer than a segment, from dist bytes before an
    // edge, whose line end stands a little past the edge of the next
    // segment or the one after (mostly close enough for that segment's
    // straight-line code), so that one or two segments lie wholly inside
    // it.  Its first 1 stands in one of those (their classifying must
    // find it, or the end's segment sees no recording carried into it),
    // before them, after them or nowhere; then it is printed.
    void long_line(std::size_t dist)
    {
        std::size_t spans = r.percent(70) ? 1 : 2;
        std::size_t tail = r.percent(80) ? pick(0, 50) : pick(51, 300);
        dist = fits(dist, dist + spans * gen_segment + tail + 1);
        std::size_t n = dist + spans * gen_segment + tail;   // before the line end
        std::size_t k = r.below(100), one;
        if (k < 15)
            one = dist + pick(0, 2);
        else if (k < 65)
            one = dist + r.below(spans * gen_segment);
        else if (k < 80 && dist > 0)
            one = r.below(dist);
        else if (k < 90 && tail > 0)
            one = n - 1 - r.below(tail);
        else
            one = nowhere;
        std::string s = before_one(one == nowhere ? n : one);
        if (one != nowhere) {
            s += '1';
            s += after_one(n - one - 1);
        }
        line(s);
        print();
    }

    // A line that starts d bytes before an edge and runs across it; dist
    // is how far its start stands from the next segment's edge.
    void across(std::size_t d, std::size_t dist)
    {
        std::size_t k = r.below(100);
        if (mellox() && k < 15) {
            one_past(dist);
        } else if (mellox() && k < 30) {
            long_line(dist);
        } else if (k < 60) {
            record(d + pick(0, 80));
            print();
        } else if (k < 75) {
            op(static_cast<char>('2' + r.below(mellox() ? 4 : 5)));
        } else if (k < 85) {
            comment(d + pick(0, 80));
        } else {
            for (std::size_t n = pick(2, 12); n > 0; --n)
                any(pick(0, 6));
        }
    }

    void straddle(std::size_t d)
    {
        std::size_t dist = pad_to_edge(d, r.percent(30));
        across(d, dist);
    }

    std::size_t edge_distance()
    {
        return r.percent(20) ? pick(0, 3) : r.percent(75) ? pick(0, 70) : pick(70, 300);
    }

    // The program ends a little past a segment's edge, a recording across
    // it: the last chunk of its block is short.
    void end_past_edge()
    {
        std::size_t d = pick(1, 60);
        pad_to_edge(d, false);
        record(d + pick(0, 60));
        prog += r.percent(50) ? "2" : "2\n";
    }

    // The body of a zarvit line led by "\r\0": an opcode and a rest of n
    // bytes.  The line does nothing while its NUL is kept at its start, as
    // it must be; the opcode shows when the NUL goes, mostly as a line end.
    std::string after_nul(std::size_t n)
    {
        static const char ops[] = "66666111245";
        return led(ops[r.below(sizeof ops - 1)], n);
    }

    // A NUL that starts a line right after "\n\r", its CR the last byte of
    // a 64-byte chunk of the read's squeeze and the NUL the next one's
    // first, so that the squeeze must carry the CR over to the next chunk
    // (which starts where the read's first byte to leave out stands), or
    // now and then a byte or two off; after "\n\r\r" or "\r\n\r" as well.
    // Clean lines before and after keep the two chunks free of other CRs
    // before NULs, which would send them byte by byte.  Aimed at the
    // program read whole; other reads meet it where they do.
    void nul_after_cr_at_chunk_edge()
    {
        follow();
        if (rd.drop == nowhere) {
            // The read's first CR starts its squeeze.
            prog += "#\r\n";
            follow();
            if (rd.drop == nowhere)
                return;
        }
        std::size_t kind = r.below(3);   // 0: "\n\r", 1: "\n\r\r", 2: "\r\n\r"
        std::size_t want = r.percent(70) ? 63 : (61 + r.below(5)) % 64;
        std::size_t base = rd.at + 64 + (kind == 1);
        std::size_t rel = (base - rd.drop) % 64;
        std::size_t n = 64 + (want + 64 - rel) % 64;
        std::string body = after_nul(r.percent(50) ? pick(0, 10) : pick(11, 80));
        if (n + body.size() + 200 > rd.end - rd.at)
            return;
        pad(n - (kind == 2), r.percent(50) ? pick(2, 32) : pick(33, 130), r.percent(50));
        if (kind == 2)
            prog.insert(prog.end() - 1, '\r');
        prog += kind == 1 ? "\r\r" : "\r";
        prog += '\0';
        prog += body;
        prog += '\n';
        // And the chunk after the NUL clean to its end.
        if (body.size() < 64)
            pad(64 - body.size() + pick(0, 10), pick(2, 32), true);
        if (body[0] == '1')
            print();
    }

    // Lines led by "\r\0", each the same odd number of bytes past 64 long,
    // so that their CRs fall at every offset of the squeeze's chunks
    // wherever it starts, however the program is read: one at the last
    // byte of a chunk, its NUL the next one's first.
    void nuls_after_cr_at_every_offset()
    {
        std::size_t len = 65 + 2 * r.below(32);
        for (std::size_t k = 0; k < 64; ++k) {
            prog += "\r";
            prog += '\0';
            prog += after_nul(len - 4);
            prog += '\n';
        }
        print();
    }

    std::string typed()
    {
        std::vector<std::string> w = words;
        for (std::size_t k = r.below(3); k > 0; --k)
            w.push_back(word());
        // Input that ends before every wait has its word.
        if (!w.empty() && r.percent(25))
            w.resize(r.below(w.size()));
        static const char white[] = " \t\v\f\r";
        std::string t;
        std::size_t online = 0, perline = pick(1, 4);
        for (const std::string &s : w) {
            if (online == 0 && r.percent(10))
                t += ' ';
            t += s;
            if (++online < perline) {
                t += r.percent(85) ? ' ' : white[r.below(sizeof white - 1)];
                if (r.percent(10))
                    t += '\t';
                continue;
            }
            t += '\n';
            online = 0;
            perline = pick(1, 4);
        }
        if (!t.empty() && t.back() != '\n' && r.percent(70))
            t += '\n';
        else if (!t.empty() && r.percent(15))
            t.pop_back();
        return t;
    }
};

} // namespace

generated generate(lang l, shape s, std::uint64_t seed)
{
    builder b{l, rng{seed}, {}, {}, 0, 0, 0, 0, 0, 0, false, false, {}};
    rng &r = b.r;
    // Habits: most programs are clean, the rest have some of everything.
    std::size_t k = r.below(100);
    b.crlf = k < 60 ? 0 : k < 80 ? 100 : 50;
    b.cr = r.percent(70) ? 0 : 3;
    b.nul = r.percent(70) ? 0 : 4;
    b.nulstart = r.percent(70) ? 0 : 2;
    b.digits = l == lang::zarvit ? 10 : r.percent(50) ? 0 : 3;
    b.odd = r.percent(50) ? 0 : 5;

    switch (s) {
    case shape::mixed_lines:
        for (std::size_t n = b.pick(20, 600); n > 0; --n) {
            b.any(r.percent(70) ? b.pick(0, 10) : b.length());
            if (r.percent(2))
                b.limits();
        }
        break;
    case shape::widths_and_caps:
        for (std::size_t n = b.pick(50, 400); n > 0; --n) {
            std::size_t len = r.percent(60)   ? b.near(b.width(), 3)
                              : r.percent(70) ? b.near(textcap, 4)
                                              : b.pick(0, 3);
            b.any(len);
            if (r.percent(10))
                b.limits();
            for (std::size_t m = r.percent(50) ? b.pick(2, 8) : 0; m > 0; --m)
                b.any(b.pick(0, 6));
        }
        break;
    case shape::limits_meeting:
        // Among short lines, most of them acting, so that the loops take
        // these lines on their fast code rather than walk them.
        for (std::size_t n = b.pick(20, 80); n > 0; --n) {
            b.limits();
            for (std::size_t m = b.pick(8, 30); m > 0; --m)
                b.any(r.percent(90) ? b.pick(0, 6) : b.length());
        }
        break;
    case shape::segment_edges:
        // Where lines are short and most act, the loops take every
        // segment where it starts, at the edges aimed at.
        b.dense = r.percent(40);
        for (std::size_t n = b.pick(3, 12); n > 0; --n) {
            b.straddle(b.edge_distance());
            for (std::size_t m = b.pick(10, 100); m > 0; --m)
                b.any(b.dense || r.percent(70) ? b.pick(0, 10) : b.length());
        }
        if (r.percent(50))
            b.end_past_edge();
        break;
    case shape::nul_cr_ctrlz: {
        b.crlf = r.percent(50) ? 100 : 50;
        b.cr = 15;
        b.nul = 20;
        b.nulstart = 8;
        // In zarvit, whose reader keeps a NUL that starts a line, NULs
        // after CRs at the edges of the reader's chunks.
        const bool zarvit = l == lang::zarvit;
        std::size_t lines = b.pick(50, 500), sweep = zarvit && r.percent(35) ? b.pick(1, lines) : 0;
        for (std::size_t n = lines; n > 0; --n) {
            b.any(r.percent(60) ? b.pick(0, 10) : b.length());
            if (r.percent(1))
                b.straddle(b.edge_distance());
            if (zarvit && r.percent(4))
                b.nul_after_cr_at_chunk_edge();
            if (n == sweep)
                b.nuls_after_cr_at_every_offset();
        }
        break;
    }
    case shape::typed_words:
        for (std::size_t n = b.pick(20, 300); n > 0; --n) {
            if (r.percent(30)) {
                b.op('3');
                if (r.percent(30))
                    b.record(b.length());
                b.print();
            } else {
                b.any(r.percent(70) ? b.pick(0, 10) : b.length());
            }
        }
        break;
    case shape::bare_lines:
        // Runs of one-byte lines, each ended by a line that fills a buffer,
        // anywhere, at a segment's last byte or at a chunk's.
        b.bare = true;
        for (std::size_t n = b.pick(2, 24); n > 0; --n) {
            for (std::size_t m = b.pick(0, 700); m > 0; --m)
                b.bare_line();
            if (r.percent(50))
                b.pad_to_edge(r.percent(40) ? 1 : 1 + 64 * b.pick(0, 63), r.percent(10));
            b.filler();
        }
        break;
    case shape::large_output:
        for (std::size_t n = b.pick(400, 1000); n > 0; --n) {
            b.record(b.pick(100, 254));
            b.print();
            if (r.percent(20))
                b.any(b.length());
            if (r.percent(1))
                b.straddle(b.edge_distance());
        }
        break;
    }
    // Now and then the file ends in a Ctrl-Z, anywhere in its last part,
    // with more text after it that must never be read.
    if (r.percent(s == shape::nul_cr_ctrlz ? 40 : 5) && !b.prog.empty()) {
        std::size_t at = b.prog.size() - r.below(b.prog.size() / 3 + 1);
        b.prog.insert(b.prog.begin() + static_cast<std::ptrdiff_t>(at), 0x1a);
    }
    return {b.prog, b.typed()};
}
