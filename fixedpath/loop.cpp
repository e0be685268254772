#include "fixedpath/loop.h"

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

void run_mellox(dostext &src, console &con)
{
    textbuf buffer1, buffer2, tmpbuf;
    clearstr(buffer1);
    clearstr(buffer2);
    clearstr(tmpbuf);
    int record = 0;

    // The line-start flag never drops here, so every character read is
    // taken as an opcode: digits inside recorded text act as well.
    for (;;) {
        const char *p = src.pos;
        while (p < src.end && plain(*p))
            ++p;
        if (record == 1)
            appendspan(tmpbuf, src.pos, p - src.pos, tmpbuf_text);
        src.pos = p;
        if (p == src.end) {
            if (!dostext_fill(src))
                return;
            continue;
        }

        char c = *src.pos++;
        if (record == 1)
            appendspan(tmpbuf, &c, 1, c == '\n' ? textbuf_max : tmpbuf_text);
        switch (c) {
        case '1':
            record = 1;
            break;
        case '2':
            con_write(con, buffer1, std::strlen(buffer1));
            clearstr(buffer1);
            break;
        case '3':
            con_readword(con, buffer1);
            break;
        case '4':
            std::strcpy(clearstr(buffer2), buffer1);
            clearstr(buffer1);
            break;
        case '5':
            std::strcpy(clearstr(buffer1), buffer2);
            clearstr(buffer2);
            break;
        case '\n':
            record = 0;
            std::strcpy(clearstr(buffer1), tmpbuf);
            clearstr(tmpbuf);
            break;
        }
        if (con.werr)
            return;
    }
}
