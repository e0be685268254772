// The opcodes both interpreters share: 2 to 5 act on buffer1, buffer2 and
// the console alike in zarvit and mellox.  Their fast loops reach the same
// effects by other means (handles, tables); this is the reading they are
// held to, and the one every rare case goes through.
#pragma once

#include "common/console.h"
#include "common/textbuf.h"

// Which characters act.  In zarvit a line's first character acts when it
// is 1 to 6; in mellox every character read acts when it is 1 to 5.  The
// kernels scan for these ranges, so they are named here once.
constexpr char op_first = '1';
constexpr char zarvit_op_last = '6';
constexpr char mellox_op_last = '5';

// The opcode that records the rest of a line, and the one that reads a
// word, which may wait for input.
constexpr char record_op = op_first;
constexpr char read_op = '3';

inline bool zarvit_acts(char c)
{
    return c >= op_first && c <= zarvit_op_last;
}

inline bool mellox_acts(char c)
{
    return c >= op_first && c <= mellox_op_last;
}

// mellox stages at most this much text of a line, so that its line end
// always fits in the buffer after it.
constexpr std::size_t tmpbuf_text = textbuf_max - 1;

// The two text buffers of a run, by pointer, each with its length beside it.
struct textpair {
    char *buffer1;
    char *buffer2;
    std::size_t len1;
    std::size_t len2;
};

// Carries out opcode op on b when it is 2 to 5; returns false for any other
// character.  Writes go to con, which the caller checks for a failure.
inline bool textop(char op, textpair &b, console &con)
{
    switch (op) {
    case '2':
        con_put(con, b.buffer1, b.len1);
        cleartext(b.buffer1, b.len1);
        break;
    case read_op:
        b.len1 = con_readword(con, b.buffer1);
        break;
    case '4':
        movetext(b.buffer2, b.len2, b.buffer1, b.len1);
        break;
    case '5':
        movetext(b.buffer1, b.len1, b.buffer2, b.len2);
        break;
    default:
        return false;
    }
    checktext(b.buffer1, b.len1);
    checktext(b.buffer2, b.len2);
    return true;
}
