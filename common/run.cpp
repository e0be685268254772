#include "common/run.h"

#include "common/report.h"
#include "common/scanpath.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

int runfile(const char *prog, const char *what, int fd, loopfn loop)
{
    // A path that was asked for and is not there is not quietly replaced:
    // whoever asked meant to run on it.
    if (scan_choice().bad) {
        fdclose(fd);
        char asked[64];
        std::snprintf(asked, sizeof asked, "ZARVIT_SIMD=%s", std::getenv("ZARVIT_SIMD"));
        return report(prog, asked, EINVAL);
    }
    // Both blocks are far too large for the stack of every host.
    static dostext src;
    static console con;
    int in = stdin_fd, out = stdout_fd;
    dostext_init(src, fdread, &fd);
    con_init(con, fdread, &in, fdwrite, &out);
    loop(src, con);
    fdclose(fd);
    if (con_flush(con) && !closeout())
        con.werr = errno;
    return runend(prog, what, src, con);
}

int runend(const char *prog, const char *what, dostext &src, console &con)
{
    con_flush(con);
    if (src.err)
        return report(prog, what, src.err);
    if (src.refused)
        return report_why(prog, what, src.refused);
    if (con.werr)
        return report(prog, "write error", con.werr);
    if (con.rerr)
        return report(prog, "standard input", con.rerr);
    return 0;
}
