// The console: output collected in a block and written in blocks, input
// read in blocks and taken a word at a time.
#pragma once

#include "common/hostio.h"

#include <cstddef>
#include <cstring>

constexpr std::size_t console_outblock = 64 * 1024;
constexpr std::size_t console_inblock = 16 * 1024;

struct console {
    readfn read;
    void *inctx;
    writefn write;
    void *outctx;
    int rerr;          // errno of a failed input read, 0 if none
    int werr;          // errno of the first failed write, 0 if none
    bool inend;        // input has ended (or failed): no word will come
    std::size_t olen;
    const char *ipos;
    const char *iend;
    char obuf[console_outblock];
    char ibuf[console_inblock];
};

void con_init(console &c, readfn read, void *inctx, writefn write, void *outctx);

// Queues n bytes for output.  After a write error output is dropped; the
// caller sees werr and stops.
void con_write(console &c, const char *s, std::size_t n);

// The same, with the common case of a short text that fits inline: the
// interpreters write one buffer or one line end at a time.
inline void con_put(console &c, const char *s, std::size_t n)
{
    if (n <= sizeof c.obuf - c.olen && c.werr == 0) {
        std::memcpy(c.obuf + c.olen, s, n);
        c.olen += n;
    } else {
        con_write(c, s, n);
    }
}

// Writes out everything queued.  Returns false once a write has failed.
bool con_flush(console &c);

// Reads one word into the text buffer buf, replacing what it held: white
// space is skipped, then up to 254 characters are kept and the rest of the
// word dropped.  The white space after the word stays unread.  Everything
// written is shown before the console waits for input.  When input has
// ended, buf becomes empty.  Returns the length of the text kept.
std::size_t con_readword(console &c, char *buf);
