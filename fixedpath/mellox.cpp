// mellox: runs the program file at its fixed DOS path.
#include "common/dospath.h"
#include "common/report.h"
#include "common/run.h"
#include "fixedpath/loop.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

    static char path[PATH_MAX];
    std::size_t from;
    bool mapped = dospath_map(dos, drive, path, sizeof path, from);
    int fd = mapped ? open_nocase(path, from) : -1;
    int err = errno;
    // Messages name both paths: the one in the program, and the full one
    // on this host.
    static char base[host_path_cap];
    host_base(drive, base, sizeof base);
    if (!mapped) {
        // The host path did not fit: it is named from its pieces, the
        // drive folder as mapped and the DOS path's steps (mapped below
        // the root, which adds nothing before them).
        char steps[sizeof dos];
        const char root[] = {host_dirsep, '\0'};
        std::size_t none;
        dospath_map(dos, root, steps, sizeof steps, none);
        const std::string_view line[] = {prog, ": ", dos, " (", base, {drive, from}, steps,
                                         "): ", std::strerror(err)};
        return report_line(line, sizeof line / sizeof line[0]);
    }
    static char what[sizeof dos + host_path_cap + PATH_MAX + 4];
    std::snprintf(what, sizeof what, "%s (%s%s)", dos, base, path);
    if (fd < 0)
        return report(prog, what, err);
    return runfile(prog, what, fd, run_mellox);
}
