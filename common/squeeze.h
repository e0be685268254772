// The reader's cleaning of a block in wide steps: the bytes it leaves out
// (carriage returns, and the NULs its rule lets go) squeezed out of a run
// of text.  Built for each scanning path, like the loops.
#pragma once

#include "common/dostext.h"

// Whether the byte written next at out, in a block whose kept bytes start
// at f.block, starts a line.
inline bool startsline(const dostext &f, const char *out)
{
    return out == f.block ? f.linestart : out[-1] == '\n';
}

// The byte the cleaning reads at in, of [in, stop): a line end for a
// carriage return right before one where the rule lets it stand for one.
inline char cleaned(const dostext &f, const char *in, const char *stop)
{
    bool lineend = f.cr == crrule::lineend && *in == '\r' && stop - in > 1 && in[1] == '\n';
    return lineend ? '\n' : *in;
}

// The one byte-by-byte statement of what the cleaning keeps: a byte c,
// written next at out.
inline bool keeps(const dostext &f, char c, const char *out)
{
    if (c == '\r')
        return false;
    if (c != '\0' || f.nul == nulrule::keep)
        return true;
    return f.nul == nulrule::keep_line_starts && startsline(f, out);
}

// The end of the last line end in [p, end), or null.
const char *lastline(const char *p, const char *end);

// Copies the bytes of [in, stop) that the cleaning keeps to out, in the
// block, and returns the end of what it kept.  The copy may store up to 64
// bytes past that end, and reads up to 64 past stop; the byte at stop must
// be no line end.  The carriage returns that stand for line ends become
// line ends in [in, stop) too.
char *squeeze_into(const dostext &f, char *out, char *in, const char *stop);

// Turns every carriage return right before a line end in [p, end) into a
// line end, in place, a chunk at a time, up to the first chunk that holds
// another byte the cleaning may leave out (a carriage return elsewhere, a
// NUL) or is shorter than a chunk.  Returns where that chunk starts, or
// end.  The byte at end must be no line end.
char *lineends_in_place(char *p, char *end);
