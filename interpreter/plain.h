// zarvit's plain interpreter: the statement of what each opcode, recording
// and cap does, one line at a time.  The fast loop hands it every line it
// does not take itself, so its state can stop and resume at any byte.
#pragma once

#include "common/console.h"
#include "common/dostext.h"
#include "common/textops.h"

struct zarvit_state {
    textpair t;   // buffer1 and buffer2
    int nl;       // 1: the next byte is the first of a line
    int record;   // 1: the rest of the line goes to buffer1
};

// Starts a run on the two buffers given, which it empties.
void zarvit_start(zarvit_state &z, char *buffer1, char *buffer2);

// Runs the cleaned program text [p, end), which may start and end anywhere
// in a line.  Returns false once a write has failed (con.werr).
bool zarvit_plain(zarvit_state &z, const char *p, const char *end, console &con);

// Runs the whole line from its first character at line, a line start, to
// its line end at lf.
bool zarvit_line(zarvit_state &z, const char *line, const char *lf, console &con);

// A whole run on the plain interpreter alone, as run_zarvit takes it.
void run_zarvit_plain(dostext &src, console &con);
