// The page's runner: either interpreter's plain path over the program in
// the page's editor and the page's console.  A run goes a stretch at a
// time, so that the page's worker stays free between stretches; it pauses
// before a byte that would read a word when none is typed, which is where
// a console would wait; and it reports its first lines one by one, with
// what each did to the buffers.
//
// The page's worker (web/page/runner.js) calls the web_* functions and
// answers the host_* ones (web/imports.js names them for the linker).
#include "common/appname.h"
#include "common/console.h"
#include "common/dostext.h"
#include "common/hostio.h"
#include "common/report.h"
#include "common/run.h"
#include "common/textbuf.h"
#include "common/textops.h"
#include "fixedpath/plain.h"
#include "interpreter/plain.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <utility>

#define WEB_EXPORT(name) extern "C" __attribute__((export_name(#name)))

// One line of the trace, when it has been run: its number from 1, its
// first bytes (shown of length), the characters that acted in it, the
// range of the output it wrote, the words it read (each followed by a
// space, which no word holds), buffer1 and buffer2 after it, and for
// mellox what it had staged before its line end.
extern "C" void host_line(std::size_t number, const char *text, std::size_t shown,
                          std::size_t length, const char *ops, std::size_t nops,
                          std::size_t outfrom, std::size_t outto, const char *words,
                          std::size_t nwords, const char *b1, std::size_t len1,
                          const char *b2, std::size_t len2, const char *staged,
                          std::size_t nstaged);

namespace {

enum step_result { stepping = 0, waiting = 1, finished = 2 };

constexpr int out_fd = 1;
constexpr int program_fd = 3;
constexpr std::size_t path_size = 1024;
// A typed line is at most 4095 characters (web/page/index.html), each at
// most 4 bytes, and its line end.
constexpr std::size_t inbox_size = 16 * 1024;
constexpr std::size_t typed_size = 64 * 1024;
constexpr std::size_t shown_max = 256;
constexpr std::size_t ops_max = 64;
constexpr std::size_t words_max = 4 * textbuf_size;

const char mellox_file[] = "C:\\BORLANDC\\BIN\\TEST.TXT";

// The program text is read by the reader of the programs, the console is
// theirs too: both blocks are too large for the stack.
dostext src;
console con;
textbuf buffer1, buffer2, tmpbuf;
zarvit_state zs;
mellox_state ms;
bool is_mellox;
const char *prog;
char file[path_size];
char path[path_size];
int program_ctx = program_fd, out_ctx = out_fd;
bool done;
int status;

// Typed lines wait here for the console to read them.
char inbox[inbox_size];
char typed[typed_size];
std::size_t typed_from, typed_to;
bool typed_end;

// Bytes of output written through the console, which it may hold back.
std::size_t written;

// The line being run, and how many lines are traced.
struct linestate {
    std::size_t number;
    bool open;
    char text[shown_max];
    std::size_t shown, length;
    char ops[ops_max];
    std::size_t nops;
    std::size_t outfrom;
    char words[words_max];
    std::size_t nwords;
} line;
std::size_t trace_max;
std::size_t lines_run;

long out(void *ctx, const char *buf, std::size_t n)
{
    long r = fdwrite(ctx, buf, n);
    if (r > 0)
        written += static_cast<std::size_t>(r);
    return r;
}

// The console reads what has been typed; the runner never lets it read
// when nothing is, so an empty queue is a fault to be seen, not the end.
long typed_read(void *, char *buf, std::size_t n)
{
    std::size_t k = std::min(n, typed_to - typed_from);
    if (k == 0) {
        if (typed_end)
            return 0;
        errno = EWOULDBLOCK;
        return -1;
    }
    std::memcpy(buf, typed + typed_from, k);
    typed_from += k;
    return static_cast<long>(k);
}

// The white space of the console's word rule (common/console.cpp).
bool white(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f';
}

// Whether reading a word now would take one without waiting for more to be
// typed: a whole word is typed and unread (the console's unread input, then
// the queue), or nothing more will be typed.  A word that the typed bytes
// end in may go on in the next ones.
bool word_ready()
{
    if (typed_end)
        return true;
    bool in_word = false;
    for (auto [p, end] : {std::pair<const char *, const char *>{con.ipos, con.iend},
                          {typed + typed_from, typed + typed_to}})
        for (; p < end; ++p) {
            if (!white(*p))
                in_word = true;
            else if (in_word)
                return true;
        }
    return false;
}

std::size_t output_at()
{
    return written + con.olen;
}

const char *buf1()
{
    return is_mellox ? ms.t.buffer1 : zs.t.buffer1;
}

std::size_t len1()
{
    return is_mellox ? ms.t.len1 : zs.t.len1;
}

bool feed(const char *p, const char *end)
{
    return is_mellox ? mellox_plain(ms, p, end, con) : zarvit_plain(zs, p, end, con);
}

// The next byte of [p, end) that reads a word: in zarvit a 3 that starts
// a line, in mellox every 3.
const char *next_read(const char *p, const char *end)
{
    for (const char *q = p; q < end; ++q) {
        q = static_cast<const char *>(std::memchr(q, '3', end - q));
        if (!q)
            break;
        if (is_mellox || (q == p ? zs.nl == 1 : q[-1] == '\n'))
            return q;
    }
    return end;
}

bool traced()
{
    return lines_run < trace_max;
}

void open_line()
{
    line.open = true;
    line.number = lines_run + 1;
    line.shown = line.length = line.nops = line.nwords = 0;
    line.outfrom = output_at();
}

// Notes the bytes [p, end) of the line being run.
void note(const char *p, const char *end)
{
    std::size_t n = end - p;
    std::size_t k = std::min(n, shown_max - line.shown);
    std::memcpy(line.text + line.shown, p, k);
    line.shown += k;
    for (const char *q = p; q < end && line.nops < ops_max; ++q) {
        bool acts = is_mellox ? mellox_acts(*q) : line.length == 0 && zarvit_acts(*q);
        if (acts)
            line.ops[line.nops++] = *q;
        if (!is_mellox)
            break;
    }
    line.length += n;
}

void note_word()
{
    std::size_t n = len1();
    if (line.nwords + n + 1 > words_max)
        return;
    std::memcpy(line.words + line.nwords, buf1(), n);
    line.nwords += n;
    line.words[line.nwords++] = ' ';
}

void close_line(const char *staged, std::size_t nstaged)
{
    line.open = false;
    bool shown = traced();
    ++lines_run;
    if (!shown)
        return;
    const textpair &t = is_mellox ? ms.t : zs.t;
    host_line(line.number, line.text, line.shown, line.length, line.ops, line.nops, line.outfrom,
              output_at(), line.words, line.nwords, t.buffer1, t.len1, t.buffer2, t.len2, staged,
              nstaged);
}

void finish()
{
    if (line.open)
        close_line(is_mellox ? ms.tmpbuf : nullptr, is_mellox ? ms.staged : 0);
    done = true;
    status = runend(prog, file, src, con);
}

// Runs [p, end), which holds no line end when the line is traced, up to a
// byte that would read with no word typed.  Returns that byte, or end, or
// null once a write has failed.
const char *run_until_wait(const char *p, const char *end)
{
    while (p < end) {
        const char *q = next_read(p, end);
        if (traced())
            note(p, q);
        if (!feed(p, q))
            return nullptr;
        if (q == end)
            break;
        if (!word_ready())
            return q;
        if (traced())
            note(q, q + 1);
        if (!feed(q, q + 1))
            return nullptr;
        if (traced())
            note_word();
        p = q + 1;
    }
    return end;
}

} // namespace

// The start path that the page writes for zarvit, and the typed bytes it
// hands over, go through these buffers.
WEB_EXPORT(web_path) char *web_path()
{
    return path;
}

WEB_EXPORT(web_inbox) char *web_inbox()
{
    return inbox;
}

// The name rule on the start path, as quipner shows it.
WEB_EXPORT(web_appname) const char *web_appname()
{
    return GetAppName(path);
}

WEB_EXPORT(web_file) const char *web_file()
{
    return file;
}

WEB_EXPORT(web_lines) std::size_t web_lines()
{
    return lines_run;
}

// Names the program and its program file: mellox's fixed one, or for
// zarvit the name rule's on the path in web_path with ".txt".  Returns 0,
// or as zarvit's main the exit status when the name and ".txt" would not
// fit the name buffer, having said so.
WEB_EXPORT(web_name) int web_name(int mellox)
{
    is_mellox = mellox != 0;
    prog = is_mellox ? "mellox" : "zarvit";
    if (is_mellox) {
        std::strcpy(file, mellox_file);
        return 0;
    }
    const char *name = GetAppName(path);
    std::size_t n = std::strlen(name);
    std::memcpy(file, name, n);
    std::strcpy(file + n, ".txt");
    return n > appname_with_ext ? report(prog, file, ENAMETOOLONG) : 0;
}

// Starts a run of the program named by web_name over the page's program
// file, tracing its first lines_traced lines; returns finished when the run
// has already ended, as zarvit does when its program file's name is too
// long.
WEB_EXPORT(web_start) int web_start(int mellox, std::size_t lines_traced)
{
    done = false;
    written = 0;
    typed_from = typed_to = 0;
    typed_end = false;
    line = {};
    lines_run = 0;
    trace_max = lines_traced;
    dostext_init(src, fdread, &program_ctx);
    con_init(con, typed_read, nullptr, out, &out_ctx);
    status = web_name(mellox);
    if (is_mellox)
        mellox_start(ms, buffer1, buffer2, tmpbuf);
    else
        zarvit_start(zs, buffer1, buffer2);
    done = status != 0;
    return done ? finished : stepping;
}

// Takes the n typed bytes in web_inbox, a line or the last piece before
// the end of input, whole or not at all; returns whether they fit (if not,
// they are handed over again once the console has read on).  Lines are
// never split, so that no word is cut where the queue ends.
WEB_EXPORT(web_type) int web_type(std::size_t n)
{
    if (typed_to + n > typed_size) {
        std::memmove(typed, typed + typed_from, typed_to - typed_from);
        typed_to -= typed_from;
        typed_from = 0;
    }
    if (n > typed_size - typed_to)
        return 0;
    std::memcpy(typed + typed_to, inbox, n);
    typed_to += n;
    return 1;
}

// Nothing more will be typed.
WEB_EXPORT(web_endinput) void web_endinput()
{
    typed_end = true;
}

WEB_EXPORT(web_status) int web_status()
{
    return status;
}

// Runs on until `lines` more lines have ended or about `bytes` of the
// program have been run, a word must be typed, or the program has ended.
// Everything written so far is then shown.
WEB_EXPORT(web_step) int web_step(std::size_t lines, std::size_t bytes)
{
    std::size_t ended = 0, ran = 0;
    int r = stepping;
    while (!done) {
        if (src.pos == src.end && !dostext_fill(src)) {
            finish();
            break;
        }
        if (ended >= lines || ran >= bytes)
            break;
        if (!line.open)
            open_line();
        const char *p = src.pos, *end = src.end;
        const char *lf = static_cast<const char *>(std::memchr(p, '\n', end - p));
        if (!traced()) {
            // Past the traced lines: a stretch of the block, its lines
            // counted as they go, up to the last line of the budget.
            const char *lim = std::min(end, p + (bytes - ran));
            if (lf && lines - ended == 1)
                lim = std::min(lim, lf + 1);
            const char *stop = run_until_wait(p, lim);
            if (!stop) {
                finish();
                break;
            }
            std::size_t lfs = std::count(p, stop, '\n');
            lines_run += lfs;
            ended += lfs;
            if (stop > p)
                line.open = stop[-1] != '\n';
            src.pos = stop;
            ran += stop - p;
            if (stop < lim) {
                r = waiting;
                break;
            }
            continue;
        }
        // One line, or its part in this block, then its line end alone, so
        // that mellox's staged text is seen before the line end hands it on.
        const char *content = lf ? lf : end;
        const char *stop = run_until_wait(p, content);
        if (!stop) {
            finish();
            break;
        }
        src.pos = stop;
        ran += stop - p;
        if (stop < content) {
            r = waiting;
            break;
        }
        if (!lf)
            continue;
        char staged[textbuf_size];
        std::size_t nstaged = is_mellox ? ms.staged : 0;
        if (is_mellox)
            std::memcpy(staged, ms.tmpbuf, nstaged);
        note(lf, lf + 1);
        if (!feed(lf, lf + 1)) {
            finish();
            break;
        }
        src.pos = lf + 1;
        ++ran;
        close_line(is_mellox ? staged : nullptr, nstaged);
        ++ended;
    }
    con_flush(con);
    return done ? finished : r;
}
