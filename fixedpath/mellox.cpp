// mellox: runs the program file at its fixed DOS path.
#include "common/dospath.h"
#include "fixedpath/loop.h"
#include "common/runend.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#ifndef MELLOX_DRIVE_C
#define MELLOX_DRIVE_C "/"
#endif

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
        return report("mellox", what, err);

    static dostext src;
    static console con;
    int in = STDIN_FILENO, out = STDOUT_FILENO;
    dostext_init(src, fdread, &fd);
    con_init(con, fdread, &in, fdwrite, &out);
    run_mellox(src, con);
    close(fd);
    return runend("mellox", what, src, con);
}
