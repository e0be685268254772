/*
 * Flushes the output even after a failed read, then lets the first error found decide the status.
 */
#include "common/runend.h"

int runend(const char *prog, const char *what, dostext &src, console &con)
{
    con_flush(con);
    if (src.err)
        return report(prog, what, src.err);
    if (con.werr)
        return report(prog, "write error", con.werr);
    if (con.rerr)
        return report(prog, "standard input", con.rerr);
    return 0;
}
