// The harness of the two loop targets: runs an interpreter loop over memory
// channels, then the end of the run the programs use to report, and its
// plain model over the same program and typed input, and stops at the first
// difference: output, output shown at each wait, the failure kept for each
// channel, the message and the exit status.  The test suite replays the
// checked-in seeds through the same comparison.
//
// A fuzz input is a header of 22 bytes, then the program, then (after the
// escape FF '|') the typed input.  Numbers are little-endian.
//   0-1   bytes per program read, 0 for whole blocks; reads alternate this
//   2-3   and this size
//   4     program end: bits 0-1: 1 the read at offset K gives 0 and data
//         follows, 2 it fails; bits 2-3: which errno; bit 4: the read after
//         the data fails instead of ending
//   5-7   K, taken modulo the program's size + 1
//   8-9   bytes per typed input read, 0 for whole blocks
//   10    typed input: bit 0: a line per read; bits 1-2, 3-4 and 5 as bits
//         0-1, 2-3 and 4 of byte 4
//   11-13 K for the typed input, modulo its size + 1
//   14-15 bytes per write; writes alternate this
//   16-17 and this size (0: no limit)
//   18    output: bits 0-1: 1 a write at offset K takes nothing and returns
//         0, 2 it fails and so does every later one, 3 it fails once and the
//         sink takes everything after; bits 2-3: which errno
//   19-21 K for the output, modulo the model's output size + 1
// The errno is EIO, ENOSPC, EBADF or EACCES.
//
// The program and the typed input are written compactly, so that a few
// hundred bytes reach real block sizes: every byte stands for itself except
// FF, which starts an escape:
//   FF FF        a byte FF
//   FF '['       marks where a repeated part starts
//   FF ']' n n   repeats the text since the mark (without one, the last
//                line, its line end included) n more times
//   FF 'p' k k c pads with c up to offset k of a 64 KiB block
//   FF '|'       the typed input follows
// Any other escape stands for its two bytes.  The program is cut at 512 KiB,
// the typed input at 128 KiB.
#pragma once

#include "drive.h"
#include "model.h"

#include <cstddef>
#include <cstdint>
#include <string>

constexpr std::size_t fuzz_header = 22;

// The program and typed input a fuzz body (the input after the header) writes.
void fuzz_expand(const std::uint8_t *body, std::size_t size, std::string &program,
                 std::string &typed);

// What a fuzz input sets up: the channels as they stand before the run
// (each run takes copies), and what the model makes of what they hand out.
struct fuzz_setup {
    memin program;
    memin typed;
    memout out;
    model_outcome model;
    std::string seen;   // the program text a reader that stops at its first end gets
};

fuzz_setup fuzz_prepare(const std::uint8_t *data, std::size_t size, modelfn model);

// Runs run over copies of the setup's channels and returns the first way it
// parts from the model, one short paragraph, or "" when they agree.
std::string fuzz_compare(runfn run, const fuzz_setup &s);

// A text with every byte outside printable ASCII, and the backslash, as \xNN.
std::string fuzz_escaped(const std::string &s);

// The fuzz target: the model's own faults and any difference abort.
int fuzz_loop(const std::uint8_t *data, std::size_t size, runfn run, modelfn model);
