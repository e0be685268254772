// mellox: runs the program file at its fixed DOS path.
#include "common/dospath.h"
#include "common/report.h"
#include "common/run.h"
#include "fixedpath/loop.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#ifndef MELLOX_DRIVE_C
#define MELLOX_DRIVE_C "/"
#endif

static const char prog[] = "mellox";

int main()
{
    static const char dos[] = "C:\\BORLANDC\\BIN\\TEST.TXT";
    const char *drive = std::getenv("MELLOX_DRIVE_C");
    if (!drive || !*drive)
        drive = MELLOX_DRIVE_C;

    char path[PATH_MAX];
    char what[sizeof dos + PATH_MAX + 4];
    std::size_t from;
    int fd = -1, err = 0;
    if (dospath_map(dos, drive, path, sizeof path, from)) {
        fd = open_nocase(path, from);
        err = errno;
    } else {
        err = errno;
        std::snprintf(path, sizeof path, "%s", drive);
    }
    // Both names in messages: the one in the program, the one on this host.
    std::snprintf(what, sizeof what, "%s (%s)", dos, path);
    if (fd < 0)
        return report(prog, what, err);
    return runfile(prog, what, fd, run_mellox);
}
