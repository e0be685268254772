#include "common/hostio.h"

#include <cerrno>
#include <cstring>
#include <sys/uio.h>
#include <unistd.h>

long fdread(void *ctx, char *buf, std::size_t n)
{
    long r;
    do
        r = ::read(*static_cast<int *>(ctx), buf, n);
    while (r < 0 && errno == EINTR);
    return r;
}

long fdwrite(void *ctx, const char *buf, std::size_t n)
{
    long r;
    do
        r = ::write(*static_cast<int *>(ctx), buf, n);
    while (r < 0 && errno == EINTR);
    return r;
}

int report(const char *prog, const char *what, int err)
{
    const char *reason = std::strerror(err);
    // One writev, so that the line reaches the terminal whole.
    iovec v[] = {
        {const_cast<char *>(prog), std::strlen(prog)},
        {const_cast<char *>(": "), 2},
        {const_cast<char *>(what), std::strlen(what)},
        {const_cast<char *>(": "), 2},
        {const_cast<char *>(reason), std::strlen(reason)},
        {const_cast<char *>("\n"), 1},
    };
    (void)!::writev(STDERR_FILENO, v, sizeof v / sizeof v[0]);
    return exit_failure;
}
