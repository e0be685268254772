// Reading a program file by the DOS text rules: every carriage return is
// dropped and a Ctrl-Z byte ends the file.  The file is read a block at a
// time and each block is cleaned once, so the interpreters scan plain spans.
#pragma once

#include "common/hostio.h"

#include <cstddef>

constexpr std::size_t dostext_block = 64 * 1024;
constexpr std::size_t dostext_slack = 128;

// Which NUL bytes the reader may leave out as well.  None by default: the
// interpreters' plain reading gives every NUL its meaning.  A loop that
// knows which NULs can change nothing asks for them to go, so that its
// fast code never meets one: in zarvit only a NUL that starts a line does
// anything (it makes the line do nothing); in mellox none does.
enum class nulrule : unsigned char { keep, keep_line_starts, drop };

// What the reader makes of a carriage return right before a line end:
// drops it, as every other, by default.  A loop for which an empty line
// does nothing (zarvit's) may let it stand for a line end instead, an
// empty line of its own, so that text with CR LF line ends is cleaned in
// place with nothing squeezed out.  Both readings mean the same to such a
// loop, and the reader drops it where it cannot see the next byte.
enum class crrule : unsigned char { drop, lineend };

struct dostext {
    readfn read;
    void *ctx;
    const char *pos;   // next unread byte of the cleaned block
    const char *end;   // the end of its last whole line, but at the end of
                       // the file or inside a line longer than a block
    const char *lines; // the end of its last whole line in any case (pos
                       // when it holds none)
    bool done;         // end of file, Ctrl-Z or a read error: read no more
    int err;           // errno of a failed read, 0 if none
    nulrule nul;
    crrule cr;
    bool linestart;    // the byte after the last one handed out starts a line
    std::size_t held;  // cleaned bytes from end on, carried to the next block
    bool head;         // nothing read yet: the first fill looks for a byte-order mark
    const char *refused;  // why the file is not run (common/bom.h), or null
    char block[dostext_block];
    // The loops copy a fixed width from wherever a short line stands, and
    // the cleaning stores a fixed width past what it keeps, so both may
    // reach this far past the block.
    char slack[dostext_slack];
    // What the cleaning squeezes from, once a block holds a byte to drop.
    char spare[dostext_block + dostext_slack];
};

void dostext_init(dostext &f, readfn read, void *ctx, nulrule nul = nulrule::keep, crrule cr = crrule::drop);

// Replaces the (used up) block with the next cleaned one: whole lines,
// the unfinished last one carried over to the next block.  Returns false
// when there is nothing more to read.  The first fill skips a UTF-8
// byte-order mark and refuses a UTF-16 or UTF-32 file (refused), so that
// no byte of it is run.
bool dostext_fill(dostext &f);
