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

// Started under its own name, zarvit runs zarvit.txt, which is seldom
// what was meant: arguments are ignored, so `zarvit hello.txt` and
// `zarvit --help` end up there too.
static bool ownname(const char *name)
{
    for (std::size_t k = 0;; ++k) {
        unsigned char c = name[k];
        if (c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
        if (c != static_cast<unsigned char>(prog[k]))
            return false;
        if (c == '\0')
            return true;
    }
}

int main(int argc, char **argv)
{
    char *file = GetAppName(argc > 0 ? argv[0] : "");
    // Messages name the program file with the folder it is looked for in.
    static char where[host_path_cap + appname_size + 4];
    std::size_t at = host_base(file, where, host_path_cap);
    // The name and ".txt" must fit the 254 characters of the name buffer.
    // The message names the file that would have been opened, its name as
    // far as the name buffer holds it.
    if (std::strlen(file) > appname_with_ext) {
        std::snprintf(where + at, sizeof where - at, "%s.txt", file);
        return report(prog, where, ENAMETOOLONG);
    }
    bool own = ownname(file);
    std::strcat(file, ".txt");

    int fd = open_nocase(file, 0);
    int err = errno;
    std::snprintf(where + at, sizeof where - at, "%s", file);
    if (fd < 0 && err == ENOENT && own) {
        const std::string_view line[] = {
            prog, ": ", where, ": ", std::strerror(err),
            " (to run NAME.txt, start a link or copy of zarvit named NAME; see the manual)"};
        return report_line(line, sizeof line / sizeof line[0]);
    }
    if (fd < 0)
        return report(prog, where, err);
    return runfile(prog, where, fd, run_zarvit);
}
