// quipner: shows the name that zarvit's name rule makes of this program's
// own path, to check which program file an installed copy would run.
#include "common/appname.h"
#include "common/console.h"

#include <cstring>
#include <unistd.h>

int main(int argc, char **argv)
{
    const char *self = argc > 0 ? argv[0] : "";
    const char *name = GetAppName(self);

    static console con;
    int in = STDIN_FILENO, out = STDOUT_FILENO;
    con_init(con, fdread, &in, fdwrite, &out);
    con_write(con, self, std::strlen(self));
    con_write(con, " is now: ", 9);
    con_write(con, name, std::strlen(name));
    con_write(con, " - OK?", 6);
    if (!con_flush(con))
        return report("quipner", "write error", con.werr);
    return 0;
}
