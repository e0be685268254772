// mellox's plain interpreter: the statement of what each opcode, staging,
// hand-over and cap does, a byte at a time.  The fast loop hands it every
// stretch it does not take itself, so its state can stop and resume at
// any byte.
#pragma once

#include "common/console.h"
#include "common/dostext.h"
#include "common/textops.h"

struct mellox_state {
    textpair t;            // buffer1 and buffer2
    char *tmpbuf;          // the staged recording of the current line
    std::size_t staged;    // its length
    int record;            // 1: every byte read goes to tmpbuf
    int nl;                // always 1 here: every byte is read as an opcode
};

// Starts a run on the three buffers given, which it empties.
void mellox_start(mellox_state &m, char *buffer1, char *buffer2, char *tmpbuf);

// Runs the cleaned program text [p, end), which may start and end anywhere
// in a line.  Returns false once a write has failed (con.werr).
bool mellox_plain(mellox_state &m, const char *p, const char *end, console &con);

// A whole run on the plain interpreter alone, as run_mellox takes it.
void run_mellox_plain(dostext &src, console &con);
