// Writing a whole block, the same on every host over its fdwrite.
#include "common/hostio.h"

#include <cerrno>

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
