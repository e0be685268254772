// Seeded random programs and typed input for the differential check: lines
// of varied bytes (never one letter over and over, so that a copy that moves
// the wrong piece shows) and of every length from 0 past the caps, around
// the widths of the loops' fixed copies, with NUL, CR, CR LF and Ctrl-Z,
// lines across the loops' segment and block edges and longer than a
// segment, mellox lines whose first 1 comes after other bytes or past a
// segment's edge, zarvit NULs that start a line after a CR at the edge of
// the reader's 64-byte chunks, buffers brought to where two limits meet,
// and typed words.  The same seed makes the same program on every host: the
// generator uses no distribution of the standard library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A small, fast generator (SplitMix64) with ranges of its own.
struct rng {
    std::uint64_t s;

    std::uint64_t next();
    // A number in [0, n), n > 0.
    std::size_t below(std::size_t n);
    // A number in [lo, hi].
    std::size_t between(std::size_t lo, std::size_t hi);
    bool percent(unsigned p);
};

enum class lang { zarvit, mellox };

// What a program stresses most; every shape mixes in some of the rest.
enum class shape {
    mixed_lines,        // short lines of every kind
    widths_and_caps,    // lengths around the copy widths and past the caps
    limits_meeting,     // a buffer near a cap, then a recording or word near a width
    segment_edges,      // lines across 4 KiB segments and 64 KiB blocks, and longer than a segment
    nul_cr_ctrlz,       // NUL bytes, CR, CR LF, Ctrl-Z; NULs after CRs at the reader's chunk edges
    typed_words,        // many waits for words, long words, input that ends
    large_output,       // output of more than a 64 KiB block
    bare_lines,         // one-byte lines, now and then one that fills a buffer
};

struct generated {
    std::string program;
    std::string typed;
};

generated generate(lang l, shape s, std::uint64_t seed);

// The 64 KiB blocks the program text is read in and the 4 KiB segments the
// loops take them in, as the generator aims at their edges.  (Written out
// here: the check must not move with the loops' own constants.)
constexpr std::size_t gen_block = 64 * 1024;
constexpr std::size_t gen_segment = 4 * 1024;
