// The byte channels under the reader and the console: host file descriptors
// in the programs, memory in the tests.
#pragma once

#include <cstddef>

// Reads at most n bytes into buf: the count, 0 at the end, -1 with errno set.
using readfn = long (*)(void *ctx, char *buf, std::size_t n);
// Writes at most n bytes of buf: the count written, -1 with errno set.
using writefn = long (*)(void *ctx, const char *buf, std::size_t n);

constexpr int stdin_fd = 0;
constexpr int stdout_fd = 1;

// ctx points to an int holding the file descriptor.  Both retry when a
// signal interrupts them, and wait when the stream is non-blocking and not
// ready, so a -1 is always a real failure.
long fdread(void *ctx, char *buf, std::size_t n);
long fdwrite(void *ctx, const char *buf, std::size_t n);

// Writes all n bytes of buf to fd.  Returns false with errno set when a
// write fails.
bool fdwriteall(int fd, const char *buf, std::size_t n);

void fdclose(int fd);

// Closes standard output, which has been flushed.  Returns false with errno
// set when the close reports a write that failed.
bool closeout();
