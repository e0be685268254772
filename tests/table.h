// A table of programs, each with what is typed and the output it must give,
// run through an interpreter loop and through its plain model.
#pragma once

#include "drive.h"
#include "model.h"

#include <ostream>
#include <string>
#include <vector>

struct program_case {
    const char *name;
    std::string program;
    std::string typed;
    std::string expected;
};

void PrintTo(const program_case &c, std::ostream *os);

// The loop must give the expected output, and end the run without a report,
// whether the program arrives in whole blocks, a byte at a time or in
// odd-sized reads, so that a block boundary falls at every place in it, and
// whether the output is taken whole or a few bytes per write.
void expect_output(runfn run, const program_case &c);

// The fuzz targets trust the plain model: it has to read the table alike.
void expect_model_output(modelfn model, const program_case &c);

// The parts one after the other (GCC 12 warns wrongly of overlaps in
// long chains of +).
template <class... Parts>
std::string cat(const Parts &...parts)
{
    std::string s;
    (s.append(parts), ...);
    return s;
}

