// How an interpreter runs once its program file is open, shared by both
// interpreters' entry points.
#pragma once

#include "common/console.h"
#include "common/dostext.h"

using loopfn = void (*)(dostext &, console &);

// Runs loop over the program file open at fd, with the console on the
// standard streams; closes the file and reports the first failure of the
// run once, the program file named what.  Returns the exit status.
int runfile(const char *prog, const char *what, int fd, loopfn loop);

// Flushes the console and reports the first failure of the run once: the
// program file (named what: a failed read, then a refused encoding), the
// output, then the input.  Returns the exit
// status.
int runend(const char *prog, const char *what, dostext &src, console &con);
