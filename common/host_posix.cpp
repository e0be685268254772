// The host layer for Linux and other POSIX systems: the byte channels on
// file descriptors, the report, and the letter-case lookup over directory
// listings.
#include "common/dospath.h"
#include "common/hostio.h"
#include "common/report.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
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

int report_line(const std::string_view *pieces, std::size_t n)
{
    // One writev, so that the line reaches the terminal whole.
    iovec v[16];
    std::size_t k = 0;
    for (; k < n && k < sizeof v / sizeof v[0] - 1; ++k)
        v[k] = {const_cast<char *>(pieces[k].data()), pieces[k].size()};
    v[k++] = {const_cast<char *>("\n"), 1};
    (void)!::writev(STDERR_FILENO, v, static_cast<int>(k));
    return exit_failure;
}

const char host_dirsep = '/';

bool host_isdirsep(char c)
{
    return c == '/';
}

std::size_t host_base(const char *path, char *out, std::size_t cap)
{
    out[0] = '\0';
    if (path[0] == '/' || cap < 2 || !getcwd(out, cap - 1)) {
        out[0] = '\0';
        return 0;
    }
    std::size_t n = std::strlen(out);
    if (out[n - 1] != '/') {
        out[n++] = '/';
        out[n] = '\0';
    }
    return n;
}

static bool sameicase(const char *a, const char *b, std::size_t n)
{
    for (std::size_t k = 0; k < n; ++k) {
        unsigned char x = a[k], y = b[k];
        if (x >= 'A' && x <= 'Z')
            x += 'a' - 'A';
        if (y >= 'A' && y <= 'Z')
            y += 'a' - 'A';
        if (x != y)
            return false;
    }
    return true;
}

// Looks in dir for a name that equals the n bytes at name but for ASCII
// letter case, and copies the first such in byte order over them.  Returns
// false with errno set: ENOENT when there is none, or why dir could not be
// listed.
static bool findicase(const char *dir, char *name, std::size_t n)
{
    DIR *d = opendir(dir);
    if (!d)
        return false;
    bool found = false;
    char best[256];
    errno = 0;
    while (const dirent *e = readdir(d)) {
        if (std::strlen(e->d_name) != n || !sameicase(e->d_name, name, n))
            continue;
        if (!found || std::memcmp(e->d_name, best, n) < 0) {
            std::memcpy(best, e->d_name, n);
            found = true;
        }
    }
    int err = errno;
    closedir(d);
    if (found)
        std::memcpy(name, best, n);
    else
        errno = err ? err : ENOENT;
    return found;
}

// Replaces the n-byte component at comp, the last of path, with the name
// from its directory that differs only in letter case.
static bool inparent(const char *path, char *comp, std::size_t n)
{
    char dir[PATH_MAX];
    std::size_t len = comp - path;
    while (len > 1 && path[len - 1] == '/')
        --len;
    if (len >= sizeof dir || n >= 256) {
        errno = ENAMETOOLONG;
        return false;
    }
    if (len == 0)
        std::strcpy(dir, ".");
    else {
        std::memcpy(dir, path, len);
        dir[len] = '\0';
    }
    return findicase(dir, comp, n);
}

// A program started without one of its standard streams must still find
// it closed: the program file would otherwise take its number and be read
// as typed input, or be the target of the output.
static int abovestd(int fd)
{
    if (fd < 0 || fd > STDERR_FILENO)
        return fd;
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    int err = errno;
    close(fd);
    errno = err;
    return moved;
}

// A directory step only has to exist; the last component is opened.
static bool reach(const char *path, bool last, int &fd)
{
    if (!last)
        return access(path, F_OK) == 0;
    fd = abovestd(open(path, O_RDONLY | O_CLOEXEC));
    return fd >= 0;
}

// An entry of exactly this name, even a symbolic link to nothing, is the
// one meant: another letter case then never stands in for it.
static bool exists(const char *path)
{
    struct stat st;
    return lstat(path, &st) == 0;
}

int open_nocase(char *path, std::size_t from)
{
    char *comp = path + from;
    for (;;) {
        while (*comp == '/')
            ++comp;
        std::size_t n = std::strcspn(comp, "/");
        char *next = comp + n;
        bool last = *next == '\0';
        char saved = *next;
        *next = '\0';
        int fd = -1;
        bool ok = reach(path, last, fd);
        int err = errno;
        if (!ok && err == ENOENT && n > 0 && !exists(path)) {
            if (inparent(path, comp, n))
                ok = reach(path, last, fd);
            err = errno;
        }
        *next = saved;
        if (!ok) {
            errno = err;
            return -1;
        }
        if (last)
            return fd;
        comp = next;
    }
}

