#include "common/dospath.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool dospath_map(const char *dos, const char *drive, char *out, std::size_t cap, std::size_t &from)
{
    if (!(((dos[0] | 0x20) >= 'a' && (dos[0] | 0x20) <= 'z') && dos[1] == ':' && dos[2] == '\\')) {
        errno = EINVAL;
        return false;
    }
    std::size_t len = std::strlen(drive);
    while (len > 1 && drive[len - 1] == '/')
        --len;
    if (len == 0) {
        errno = EINVAL;
        return false;
    }
    // The root drive "/" already is the separator the first step brings, so
    // it adds nothing to the length.
    std::size_t at = len == 1 && drive[0] == '/' ? 0 : len;
    if (at + std::strlen(dos + 2) >= cap) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(out, drive, at);
    from = at;
    for (const char *p = dos + 2; *p; ++p)
        out[at++] = *p == '\\' ? '/' : *p;
    out[at] = '\0';
    return true;
}
