// The text buffer shared by both interpreters: 255 bytes holding a
// NUL-terminated string of at most 254 characters.
#pragma once

#include <cstddef>

constexpr std::size_t textbuf_size = 255;
constexpr std::size_t textbuf_max = textbuf_size - 1;

using textbuf = char[textbuf_size];

// Fills all 255 bytes with NUL and hands the same buffer back, so that a
// call can be nested in another string operation.
char *clearstr(char *str);

// Appends the n bytes at s to the string in buf, leaving out NUL bytes,
// until the string holds limit characters; the rest is dropped.  Returns buf.
char *appendspan(char *buf, const char *s, std::size_t n, std::size_t limit);
