// zarvit: runs the program file named after the program itself.
#include "common/appname.h"
#include "common/dospath.h"
#include "common/report.h"
#include "common/run.h"
#include "interpreter/loop.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

static const char prog[] = "zarvit";

int main(int argc, char **argv)
{
    char *file = GetAppName(argc > 0 ? argv[0] : "");
    // The name and ".txt" must fit the 254 characters of the name buffer.
    // The message names the file that would have been opened, its name as
    // far as the name buffer holds it.
    if (std::strlen(file) > appname_with_ext) {
        char shown[appname_size + 4];
        std::snprintf(shown, sizeof shown, "%s.txt", file);
        return report(prog, shown, ENAMETOOLONG);
    }
    std::strcat(file, ".txt");

    int fd = open_nocase(file, 0);
    if (fd < 0)
        return report(prog, file, errno);
    return runfile(prog, file, fd, run_zarvit);
}
