// Runs an interpreter loop in-process over memory channels, and then the
// end of the run as the programs have it: the flush and the one report.
#pragma once

#include "common/console.h"
#include "common/dostext.h"
#include "memio.h"

#include <string>

using runfn = void (*)(dostext &, console &);

// The names the report of a driven run gives: "loop: program.txt: ...".
constexpr char drive_prog[] = "loop";
constexpr char drive_what[] = "program.txt";

struct outcome {
    std::string out;
    int waits = 0;               // console reads that delivered input
    std::string shown_at_wait;   // output written before the first wait
    int srcerr = 0;
    int werr = 0;
    int rerr = 0;
    int status = -1;             // what the end of the run returns
    std::string message;         // what it writes on standard error
};

// The program is read chunk bytes at a time, so that small chunks put a
// block boundary at every place in it; typed input arrives a line a read.
outcome drive(runfn run, const std::string &program, const std::string &typed,
              std::size_t chunk = unlimited);

// The same with the channels set up by the caller.
outcome drive(runfn run, memin &program, memin &typed, memout &out);

// A case's description as a test name: letters and digits, the rest '_'.
std::string testname(const std::string &description);
