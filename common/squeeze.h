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
// bytes past that end, and reads up to 64 past stop.
char *squeeze_into(const dostext &f, char *out, const char *in, const char *stop);
