// How an interpreter run ends, shared by both interpreters' entry points.
#pragma once

#include "common/console.h"
#include "common/dostext.h"

// Flushes the console and reports the first failure of the run once: the
// program file (named what), the output, then the input.  Returns the exit
// status.
int runend(const char *prog, const char *what, dostext &src, console &con);
