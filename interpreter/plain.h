// zarvit's plain interpreter: the statement of what each opcode, recording
// and cap does, one line at a time.  The fast loop hands it every line it
// does not take itself, so its state can stop and resume at any byte.
#pragma once

#include "common/console.h"
#include "common/dostext.h"
#include "common/textops.h"

#include <cstring>

struct zarvit_state {
    textpair t;   // buffer1 and buffer2
    int nl;       // 1: the next byte is the first of a line
    int record;   // 1: the rest of the line goes to buffer1
    // The text holds no NUL but at line starts (the reader left them out),
    // so a recording is copied as it stands.
    bool nonul;
};

// Starts a run on the two buffers given, which it empties.
void zarvit_start(zarvit_state &z, char *buffer1, char *buffer2);

// Runs the cleaned program text [p, end), which may start and end anywhere
// in a line.  Returns false once a write has failed (con.werr).
bool zarvit_plain(zarvit_state &z, const char *p, const char *end, console &con);


// A whole run on the plain interpreter alone, as run_zarvit takes it.
void run_zarvit_plain(dostext &src, console &con);

// The steps of a line, inline so that the fast loop's walk takes them
// as its own.

// A line's first character, which is its opcode; a line end there is an
// empty line, which does nothing.
inline bool zarvit_first(zarvit_state &z, char c, console &con)
{
    z.nl = c == '\n';
    if (c == record_op)
        z.record = 1;
    else if (c == '6')
        con_put(con, "\n", 1);
    else
        textop(c, z.t, con);
    return con.werr == 0;
}

// More of a line after its first character, [p, stop): recorded (its NULs
// left out, up to the cap) or passed over.  The line end is never recorded.
inline void zarvit_rest(zarvit_state &z, const char *p, const char *stop)
{
    if (z.record != 1)
        return;
    auto n = static_cast<std::size_t>(stop - p);
    if (z.nonul) {
        n = n < textbuf_max - z.t.len1 ? n : textbuf_max - z.t.len1;
        std::memcpy(z.t.buffer1 + z.t.len1, p, n);
        z.t.len1 += n;
        z.t.buffer1[z.t.len1] = '\0';
    } else {
        z.t.len1 = appendtext(z.t.buffer1, z.t.len1, p, n, textbuf_max);
    }
    checktext(z.t.buffer1, z.t.len1);
}

inline void zarvit_lineend(zarvit_state &z)
{
    z.record = 0;
    z.nl = 1;
}

// Runs the whole line from its first character at line, a line start, to
// its line end at lf.
inline bool zarvit_line(zarvit_state &z, const char *line, const char *lf, console &con)
{
    if (!zarvit_first(z, *line, con))
        return false;
    if (line < lf) {
        zarvit_rest(z, line + 1, lf);
        zarvit_lineend(z);
    }
    return true;
}
