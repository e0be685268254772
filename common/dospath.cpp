#include "common/dospath.h"

#include <cerrno>
#include <cstring>

bool dospath_map(const char *dos, const char *drive, char *out, std::size_t cap, std::size_t &from)
{
    from = 0;
    if (!(((dos[0] | 0x20) >= 'a' && (dos[0] | 0x20) <= 'z') && dos[1] == ':' && dos[2] == '\\')) {
        errno = EINVAL;
        return false;
    }
    std::size_t len = std::strlen(drive);
    while (len > 1 && host_isdirsep(drive[len - 1]))
        --len;
    if (len == 0) {
        errno = EINVAL;
        return false;
    }
    // The root drive "/" already is the separator the first step brings, so
    // it adds nothing to the length.
    std::size_t at = len == 1 && host_isdirsep(drive[0]) ? 0 : len;
    from = at;
    if (at + std::strlen(dos + 2) >= cap) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(out, drive, at);
    for (const char *p = dos + 2; *p; ++p)
        out[at++] = *p == '\\' ? host_dirsep : *p;
    out[at] = '\0';
    return true;
}
