#include "common/appname.h"

#include <cstring>

char *GetAppName(const char *str)
{
    static char exe[appname_size];

    // Both separators end the name: the host's own slash, and the backslash
    // of the paths that program files were first written for.
    const char *start = str;
    for (const char *p = str; *p; ++p)
        if (*p == '/' || *p == '\\')
            start = p + 1;

    std::size_t n = strnlen(start, appname_max);
    std::memset(exe, 0, sizeof exe);
    std::memcpy(exe, start, n);

    char *posit2 = std::strchr(exe, '.');
    if (posit2 && posit2 != exe)
        *posit2 = '\0';
    return exe;
}
