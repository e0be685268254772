/*
 * Moves bytes over POSIX file descriptors, repeating calls a signal interrupts; fdwriteall builds
 * on fdwrite to finish partial writes, and report prints one failure line.
 */
#include "common/hostio.h"
#include "common/report.h"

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

bool fdwriteall(int fd, const char *buf, std::size_t n)
{
    while (n > 0) {
        long r = fdwrite(&fd, buf, n);
        if (r <= 0) {
            // A write that takes nothing sets no errno, so EIO is given; going on would loop
            // without progress.
            if (r == 0)
                errno = EIO;
            return false;
        }
        // A short write is normal: when 3 of 10 bytes go out, the next turn starts at the fourth
        // with 7 left.
        buf += r;
        n -= static_cast<std::size_t>(r);
    }
    return true;
}

void fdclose(int fd)
{
    ::close(fd);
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
