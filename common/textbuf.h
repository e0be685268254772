// The text buffer shared by both interpreters: 255 bytes holding a
// NUL-terminated string of at most 254 characters.
#pragma once

#include <cstddef>
#include <cstring>

constexpr std::size_t textbuf_size = 255;
constexpr std::size_t textbuf_max = textbuf_size - 1;

using textbuf = char[textbuf_size];

// Fills all 255 bytes with NUL and hands the same buffer back, so that a
// call can be nested in another string operation.
char *clearstr(char *str);

// The interpreter loops keep each buffer's length beside it, so that no
// operation has to measure or fill a whole buffer: a buffer is its len
// characters and the NUL after them; what lies past that NUL is not text.

// Checked builds (the sanitizer and fuzz builds define ZARVIT_CHECKED) stop
// at once when a buffer's text and its length disagree: a NUL inside the
// text, none right after it, or more than limit characters.  Elsewhere the
// check costs nothing.
inline void checktext(const char *buf, std::size_t len, std::size_t limit = textbuf_max)
{
#ifdef ZARVIT_CHECKED
    if (len > limit || buf[len] != '\0' || std::memchr(buf, '\0', len))
        __builtin_trap();
#else
    (void)buf, (void)len, (void)limit;
#endif
}

// Empties buf.
inline void cleartext(char *buf, std::size_t &len)
{
    buf[0] = '\0';
    len = 0;
}

// Copies the text of from into to, replacing what to held, then empties from.
inline void movetext(char *to, std::size_t &tolen, char *from, std::size_t &fromlen)
{
    std::memcpy(to, from, fromlen + 1);
    tolen = fromlen;
    cleartext(from, fromlen);
}

// Appends the n bytes at s to the len characters in buf, leaving out NUL
// bytes, until buf holds limit characters; the rest is dropped.  Returns
// the new length.  Both interpreters record through it.
std::size_t appendtext(char *buf, std::size_t len, const char *s, std::size_t n,
                       std::size_t limit);
