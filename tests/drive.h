// Runs an interpreter loop in-process over memory channels.
#pragma once

#include "common/console.h"
#include "common/dostext.h"
#include "memio.h"

#include <string>

using runfn = void (*)(dostext &, console &);

struct outcome {
    std::string out;
    int waits = 0;               // console reads that delivered input
    std::string shown_at_wait;   // output written before the first wait
    int srcerr = 0;
    int werr = 0;
    int rerr = 0;
};

// The program is read chunk bytes at a time, so that small chunks put a
// block boundary at every place in it; typed input arrives a line a read.
outcome drive(runfn run, const std::string &program, const std::string &typed,
              std::size_t chunk = static_cast<std::size_t>(-1));

// The same with the channels set up by the caller.
outcome drive(runfn run, memin &program, memin &typed, memout &out);

// A case's description as a test name: letters and digits, the rest '_'.
std::string testname(const std::string &description);
