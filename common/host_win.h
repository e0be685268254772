// What only the Windows host layer does, apart so that its tables can test
// it in-process.
#pragma once

#include <cstddef>

// Typed input at the Windows console ends with Ctrl-Z: Ctrl-Z then Enter at
// the start of a line, as Windows users know it, or after the words of a
// line, which still count.  Of the n bytes one console read delivered,
// returns how many come before the first Ctrl-Z, and sets ended when there
// is one.
std::size_t console_cut(const char *buf, std::size_t n, bool &ended);
