#include "drive.h"

#include "common/run.h"

#include "capture.h"

#include <cctype>
#include <memory>

namespace {

struct ending {
    dostext &src;
    console &con;
    int status = -1;
};

void runending(void *ctx)
{
    auto &e = *static_cast<ending *>(ctx);
    e.status = runend(drive_prog, drive_what, e.src, e.con);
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
    ending e{*src, *con};
    r.message = capture_stderr(runending, &e);
    r.status = e.status;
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
