// zarvit: runs the program file named after the program itself.
#include "common/appname.h"
#include "common/dospath.h"
#include "common/report.h"
#include "common/run.h"
#include "common/textbuf.h"
#include "interpreter/loop.h"

#include <cerrno>
#include <cstring>

static const char prog[] = "zarvit";

int main(int argc, char **argv)
{
    char *file = GetAppName(argc > 0 ? argv[0] : "");
    // The name and ".txt" must fit the 254 characters of the name buffer.
    if (std::strlen(file) > textbuf_max - 4)
        return report(prog, file, ENAMETOOLONG);
    std::strcat(file, ".txt");

    int fd = open_nocase(file, 0);
    if (fd < 0)
        return report(prog, file, errno);
    return runfile(prog, file, fd, run_zarvit);
}
