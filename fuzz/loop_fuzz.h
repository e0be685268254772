// The harness of the two loop targets: runs an interpreter loop over memory
// channels and its plain model over the same program and typed input, and
// stops at the first difference.
//
// A fuzz input is four header bytes, then the program, then two Ctrl-Z
// bytes, then the typed input (no separator: nothing is typed).  A program
// loses nothing by the separator: a Ctrl-Z ends it anyway, and a single one
// followed by other bytes still shows whether anything after it is read.
//   byte 0  bit 7: the program read fails (EIO) at its end instead of
//           ending; bits 0-6: bytes per program read, 0 for whole blocks
//   byte 1  bit 0: typed input a line per read; the rest: bytes per read
//   byte 2  0, or 1 + the byte count standard output takes before it is full
//   byte 3  bit 7: the typed input read fails (EIO) at its end; bits 0-6:
//           bytes per write, 0 for whole blocks
#pragma once

#include "drive.h"
#include "model.h"

#include <cstddef>
#include <cstdint>

int fuzz_loop(const std::uint8_t *data, std::size_t size, runfn run, modelfn model);
