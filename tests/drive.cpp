#include "drive.h"

#include "common/run.h"

#include <cctype>
#include <cstdlib>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

// Runs the end of the run with standard error going to a pipe, and returns
// what it wrote there.
std::string ending(dostext &src, console &con, int &status)
{
    static int pipefd[2] = {-1, -1};
    if (pipefd[0] < 0 && pipe2(pipefd, O_NONBLOCK | O_CLOEXEC) != 0)
        std::abort();
    int saved = dup(STDERR_FILENO);
    dup2(pipefd[1], STDERR_FILENO);
    status = runend(drive_prog, drive_what, src, con);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::string msg;
    char buf[4096];
    for (long r; (r = read(pipefd[0], buf, sizeof buf)) > 0;)
        msg.append(buf, static_cast<std::size_t>(r));
    return msg;
}

} // namespace

outcome drive(runfn run, memin &program, memin &typed, memout &out)
{
    // Both are far too large for the stack; made once, as the programs
    // make them once, and set up afresh for every run.
    static const auto src = std::make_unique<dostext>();
    static const auto con = std::make_unique<console>();
    typed.shown = &out.data;
    dostext_init(*src, memread, &program);
    con_init(*con, memread, &typed, memwrite, &out);
    run(*src, *con);
    outcome r;
    r.message = ending(*src, *con, r.status);
    r.out = out.data;
    r.waits = typed.reads;
    r.shown_at_wait = typed.shown_at_first_read;
    r.srcerr = src->err;
    r.werr = con->werr;
    r.rerr = con->rerr;
    return r;
}

outcome drive(runfn run, const std::string &program, const std::string &typed, std::size_t chunk)
{
    memin p{program, chunk};
    memin t{typed};
    t.bylines = true;
    memout out;
    return drive(run, p, t, out);
}

std::string testname(const std::string &description)
{
    std::string n = description;
    for (char &ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
}
