#include "fixedpath/plain.h"

#include <cstring>

void mellox_start(mellox_state &m, char *buffer1, char *buffer2, char *tmpbuf)
{
    m.t = {clearstr(buffer1), clearstr(buffer2), 0, 0};
    m.tmpbuf = clearstr(tmpbuf);
    m.staged = 0;
    m.record = 0;
    m.nl = 1;
}

// Whether the byte does anything but be staged: an opcode or a line end.
static bool marked(char c)
{
    return mellox_acts(c) || c == '\n';
}

// Stages the bytes of [p, q), none of them marked, as far as the stage's
// cap: a NUL adds nothing.
static void stage(mellox_state &m, const char *p, const char *q)
{
    std::size_t n = m.staged;
    for (; p < q && n < tmpbuf_text; ++p) {
        m.tmpbuf[n] = *p;
        n += *p != '\0';
    }
    m.tmpbuf[n] = '\0';
    m.staged = n;
}

bool mellox_plain(mellox_state &m, const char *p, const char *end, console &con)
{
    while (p < end) {
        // The bytes up to the next one that acts only go to the stage.
        const char *q = p;
        while (q < end && !marked(*q))
            ++q;
        if (m.record == 1)
            stage(m, p, q);
        if (q == end)
            break;
        char c = *q;
        p = q + 1;
        // A byte is staged before it acts: the 1 that starts a recording
        // is not part of it, the line end is, and always fits.
        if (m.record == 1 && m.staged < (c == '\n' ? textbuf_max : tmpbuf_text)) {
            m.tmpbuf[m.staged++] = c;
            m.tmpbuf[m.staged] = '\0';
        }
        if (c == record_op)
            m.record = 1;
        else if (c != '\n')
            textop(c, m.t, con);
        if (c == '\n') {
            // Every line end hands the stage to buffer1, replacing it, also
            // when nothing was staged.
            m.record = 0;
            m.nl = 1;
            std::memcpy(m.t.buffer1, m.tmpbuf, m.staged + 1);
            m.t.len1 = m.staged;
            cleartext(m.tmpbuf, m.staged);
        }
        checktext(m.tmpbuf, m.staged, textbuf_max);
        if (con.werr != 0)
            return false;
    }
    return true;
}

void run_mellox_plain(dostext &src, console &con)
{
    textbuf buffer1, buffer2, tmpbuf;
    mellox_state m;
    mellox_start(m, buffer1, buffer2, tmpbuf);
    while (dostext_fill(src))
        if (!mellox_plain(m, src.pos, src.end, con))
            return;
}
