// The one message a failed run prints.
#pragma once

// Prints "prog: what: strerror(err)" as one line on standard error and
// returns the exit status for a failed run.
int report(const char *prog, const char *what, int err);

constexpr int exit_failure = 1;
