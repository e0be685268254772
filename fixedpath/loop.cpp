#include "fixedpath/loop.h"

#include "common/scan.h"
#include "common/textbuf.h"

#include <cstring>

// Room for the text of a staged line: its line end always fits after it.
constexpr std::size_t tmpbuf_text = textbuf_max - 1;

// The characters that do something: the line end and the opcodes 1 to 5.
// Every other one is only recorded, so runs of them are taken whole.
static bool plain(unsigned char c)
{
    return c != '\n' && (c < '1' || c > '5');
}

// The first byte at or after p that is not plain, or end.
static const char *findactive(const char *p, const char *end)
{
    for (; end - p >= 8; p += 8) {
        scanword w = loadword(p);
        if (scanword m = bytes_between(w, '\n', '\n') | bytes_between(w, '1', '5'))
            return p + firstmark(m);
    }
    while (p < end && plain(static_cast<unsigned char>(*p)))
        ++p;
    return p;
}

void run_mellox(dostext &src, console &con)
{
    textbuf buffer1, buffer2, tmpbuf;
    clearstr(buffer1);
    clearstr(buffer2);
    clearstr(tmpbuf);
    std::size_t len1 = 0, len2 = 0, staged = 0;
    int record = 0;
    // The block is read through local pointers, which stay in registers.
    const char *p = src.pos, *end = src.end;
    // Once recording has started, every byte up to the line end goes to
    // tmpbuf, and nothing reads tmpbuf before the line end: the recorded
    // run from here is staged whole at the line end, or when the block
    // that holds it is about to be replaced.
    const char *from = p;

    // The line-start flag never drops here, so every character read is
    // taken as an opcode: digits inside recorded text act as well.  Only
    // the console operations can fail; the run stops at the first failure.
    for (;;) {
        p = findactive(p, end);
        if (p == end) {
            if (record == 1)
                staged = appendspan(tmpbuf, staged, from, end - from, tmpbuf_text);
            bool more = dostext_fill(src);
            p = from = src.pos;
            end = src.end;
            if (!more)
                return;
            continue;
        }
        switch (*p++) {
        case '1':
            if (record == 0) {
                record = 1;
                from = p;
            }
            break;
        case '2':
            con_put(con, buffer1, len1);
            cleartext(buffer1, len1);
            if (con.werr)
                return;
            break;
        case '3':
            len1 = con_readword(con, buffer1);
            if (con.werr)
                return;
            break;
        case '4':
            movetext(buffer2, len2, buffer1, len1);
            break;
        case '5':
            movetext(buffer1, len1, buffer2, len2);
            break;
        case '\n':
            if (record == 1) {
                staged = appendspan(tmpbuf, staged, from, p - 1 - from, tmpbuf_text);
                staged = appendspan(tmpbuf, staged, p - 1, 1, textbuf_max);
                record = 0;
            }
            movetext(buffer1, len1, tmpbuf, staged);
            break;
        }
    }
}
