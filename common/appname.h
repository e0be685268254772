// The name rule: the bare program name of a path.
#pragma once

#include <cstddef>

// Returns the last component of str (after the last slash or backslash)
// cut at its first dot, unless that dot is the first character.  A
// component longer than 254 characters keeps its first 254.  The result
// lives in one buffer of 255 bytes that every call reuses; the caller may
// write to it, such as appending an extension when the name is at most 250
// characters long.
char *GetAppName(const char *str);

// The name buffer's own size, apart from the text buffers' (the same 255
// bytes today, by the rule, not by sharing a type), and the longest name
// that still takes ".txt" in place.
constexpr std::size_t appname_size = 255;
constexpr std::size_t appname_max = appname_size - 1;
constexpr std::size_t appname_with_ext = appname_max - 4;
