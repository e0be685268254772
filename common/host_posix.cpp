#include "common/hostio.h"
#include "common/report.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/uio.h>
#include <unistd.h>

// A stream handed over non-blocking (as a parent may leave it) is not
// broken: wait until it is ready, as a blocking one would have.  A signal
// that interrupts a call or the wait costs nothing but another try.
static bool retry(int fd, short events)
{
    if (errno == EINTR)
        return true;
    if (errno != EAGAIN && errno != EWOULDBLOCK)
        return false;
    pollfd p{fd, events, 0};
    while (::poll(&p, 1, -1) < 0)
        if (errno != EINTR)
            return false;
    return true;
}

long fdread(void *ctx, char *buf, std::size_t n)
{
    int fd = *static_cast<int *>(ctx);
    long r;
    while ((r = ::read(fd, buf, n)) < 0 && retry(fd, POLLIN))
        ;
    return r;
}

long fdwrite(void *ctx, const char *buf, std::size_t n)
{
    int fd = *static_cast<int *>(ctx);
    long r;
    while ((r = ::write(fd, buf, n)) < 0 && retry(fd, POLLOUT))
        ;
    return r;
}

bool fdwriteall(int fd, const char *buf, std::size_t n)
{
    while (n > 0) {
        long r = fdwrite(&fd, buf, n);
        if (r <= 0) {
            if (r == 0)
                errno = EIO;
            return false;
        }
        buf += r;
        n -= static_cast<std::size_t>(r);
    }
    return true;
}

void fdclose(int fd)
{
    ::close(fd);
}

bool closeout()
{
    // Some file systems report a failed write only when the file is closed.
    // The descriptor is gone even when close fails, so it is never retried.
    // A stream that was never open fails with EBADF: nothing was written to
    // it, or the write already failed and said so.
    return ::close(stdout_fd) == 0 || errno == EINTR || errno == EBADF;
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
