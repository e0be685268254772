// Reading a program file by the DOS text rules: every carriage return is
// dropped and a Ctrl-Z byte ends the file.  The file is read a block at a
// time and each block is cleaned once, so the interpreters scan plain spans.
#pragma once

#include "common/hostio.h"

#include <cstddef>

constexpr std::size_t dostext_block = 64 * 1024;
constexpr std::size_t dostext_slack = 64;

struct dostext {
    readfn read;
    void *ctx;
    const char *pos;   // next unread byte of the cleaned block
    const char *end;
    bool done;         // end of file, Ctrl-Z or a read error: read no more
    int err;           // errno of a failed read, 0 if none
    bool head;         // nothing read yet: the first fill looks for a byte-order mark
    const char *refused;  // why the file is not run (common/bom.h), or null
    char block[dostext_block];
    // The loops copy a fixed width from wherever a short line stands, so
    // a copy that starts near the block's end may read this far past it.
    char slack[dostext_slack];
};

void dostext_init(dostext &f, readfn read, void *ctx);

// Replaces the (used up) block with the next cleaned one.  Returns false
// when there is nothing more to read.  The first fill skips a UTF-8
// byte-order mark and refuses a UTF-16 or UTF-32 file (refused), so that
// no byte of it is run.
bool dostext_fill(dostext &f);

