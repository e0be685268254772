// Plain readings of the two interpreter loops: one character per step, the
// flags nl and record, the current character as a one-character string, and
// the DOS text rules applied byte by byte.  They share no code and no
// constant with the block-at-a-time loops (the buffer limits are written out
// in the model itself), so that every fast path of those, and every limit,
// is checked against the simple reading.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct model_outcome {
    std::string out;
    // Output length at each console read that delivered input: what a user
    // has seen by the time the program waits.
    std::vector<std::size_t> shown;
    // Output length when an opcode 3 found that input had ended, or npos
    // when input never ran out.
    std::size_t ended_at = std::string::npos;
    // The first broken buffer invariant (a buffer without its NUL within
    // 255 bytes, or holding more than its text limit), empty when none.
    std::string fault;
    // Why the file is not run at all (a UTF-16 or UTF-32 byte-order mark),
    // as the message says it; empty when it runs.
    std::string refused;
};

// Typed input arrives in pieces: pieces[k] is the byte count the k-th
// console read delivers; once they are used up, input has ended.
model_outcome model_zarvit(const std::string &program, const std::string &typed,
                           const std::vector<std::size_t> &pieces);
model_outcome model_mellox(const std::string &program, const std::string &typed,
                           const std::vector<std::size_t> &pieces);

// Either model, as the tables and the fuzz targets take them.
using modelfn = model_outcome (*)(const std::string &program, const std::string &typed,
                                  const std::vector<std::size_t> &pieces);
