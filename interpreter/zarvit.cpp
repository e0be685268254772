// zarvit: runs the program file named after the program itself.
#include "common/appname.h"
#include "common/dospath.h"
#include "interpreter/loop.h"
#include "common/runend.h"
#include "common/textbuf.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

int main(int argc, char **argv)
{
    char *file = GetAppName(argc > 0 ? argv[0] : "");
    // The name and ".txt" must fit the 254 characters of the name buffer.
    if (std::strlen(file) > textbuf_max - 4)
        return report("zarvit", file, ENAMETOOLONG);
    std::strcat(file, ".txt");

    int fd = open_nocase(file, 0);
    if (fd < 0)
        return report("zarvit", file, errno);

    static dostext src;
    static console con;
    int in = STDIN_FILENO, out = STDOUT_FILENO;
    dostext_init(src, fdread, &fd);
    con_init(con, fdread, &in, fdwrite, &out);
    run_zarvit(src, con);
    close(fd);
    return runend("zarvit", file, src, con);
}
