// The byte-order mark a program file may begin with.  Editors write one
// on request ("UTF-8 with BOM") and PowerShell 5.1's `>` writes UTF-16
// with one; no DOS-era program file starts with either.
#pragma once

#include <cstddef>

// The longest mark: a decision needs this many first bytes of the file, or
// all of a shorter file.
constexpr std::size_t bom_longest = 4;

struct bom {
    std::size_t skip;      // the UTF-8 mark's 3 bytes, skipped as compilers skip it
    const char *refusal;   // why a UTF-16 or UTF-32 file is not run, or null
};

// The mark at the start of the n first bytes of a file, if any.  A UTF-16
// or UTF-32 file is refused: every other byte of its text is a NUL, so
// read as bytes it would run nothing and say nothing.
bom bom_check(const char *head, std::size_t n);
