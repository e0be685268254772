// quipner: shows the name that zarvit's name rule makes of this program's
// own path, to check which program file an installed copy would run.
#include "common/appname.h"
#include "common/hostio.h"
#include "common/report.h"

#include <cerrno>
#include <cstring>

static const char prog[] = "quipner";

static bool put(const char *s)
{
    return fdwriteall(stdout_fd, s, std::strlen(s));
}

int main(int argc, char **argv)
{
    const char *self = argc > 0 ? argv[0] : "";
    const char *name = GetAppName(self);
    if (!(put(self) && put(" is now: ") && put(name) && put(" - OK?") && closeout()))
        return report(prog, "write error", errno);
    return 0;
}
