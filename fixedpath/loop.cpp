#include "fixedpath/loop.h"

#include "common/bytemask.h"
#include "common/textbuf.h"

#include <cstring>

// Room for the text of a staged line: its line end always fits after it.
constexpr std::size_t tmpbuf_text = textbuf_max - 1;

// The characters that do something: the line end and the opcodes 1 to 5.
// Every other one is only recorded, so runs of them are taken whole.
static bytemask active(const char *p)
{
    return bytes_equal_or_between(p, '\n', '1', '5');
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
    // A recorded run before the next NUL is copied whole; the block is
    // searched for one only when a run ends past the last one found.
    const char *nul = nullptr;

    // The line-start flag never drops here, so every character read is
    // taken as an opcode: digits inside recorded text act as well.  Only
    // the console operations can fail; the run stops at the first failure.
    for (;;) {
        for (const char *chunk = p; chunk < end; chunk += mask_span) {
            for (bytemask m = chunkmask(chunk, end, active); m != 0; m &= m - 1) {
                p = chunk + lowmark(m) + 1;
                switch (p[-1]) {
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
                    // buffer1 becomes the staged line: what earlier blocks
                    // staged, this block's run and the line end.
                    if (record == 1) {
                        std::memcpy(buffer1, tmpbuf, staged);
                        if (!nul || nul < from)
                            nul = firstnul(from, end);
                        if (p - 1 <= nul)
                            len1 = appendplain(buffer1, staged, from, p - 1 - from, tmpbuf_text);
                        else
                            len1 = appendspan(buffer1, staged, from, p - 1 - from, tmpbuf_text);
                        buffer1[len1++] = '\n';
                        buffer1[len1] = '\0';
                        cleartext(tmpbuf, staged);
                        record = 0;
                    } else {
                        // Nothing is staged while no line records.
                        cleartext(buffer1, len1);
                    }
                    break;
                }
                checktext(buffer1, len1);
                checktext(buffer2, len2);
            }
        }
        if (record == 1) {
            staged = appendspan(tmpbuf, staged, from, end - from, tmpbuf_text);
            checktext(tmpbuf, staged, tmpbuf_text);
        }
        bool more = dostext_fill(src);
        p = from = src.pos;
        end = src.end;
        nul = nullptr;
        if (!more)
            return;
    }
}
