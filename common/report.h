// The one message a failed run prints.
#pragma once

#include <cstddef>
#include <string_view>

// Prints the n pieces one after the other and a line end as one line on
// standard error, and returns the exit status for a failed run.  A path
// and the folder it is taken from go in as pieces of their own, so that no
// buffer has to hold a path that did not fit the host's.
int report_line(const std::string_view *pieces, std::size_t n);

// Prints "prog: what: strerror(err)" as one line on standard error and
// returns the exit status for a failed run.
int report(const char *prog, const char *what, int err);

// The same with a reason of the program's own.
int report_why(const char *prog, const char *what, const char *reason);

constexpr int exit_failure = 1;
