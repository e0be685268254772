// The mellox interpreter over a program text and a console.
#pragma once

#include "common/console.h"
#include "common/dostext.h"

// Runs the program in src on con until the program text ends, its reading
// fails (src.err) or a write fails (con.werr).  Output may still be queued
// in con when it returns.
void run_mellox(dostext &src, console &con);
