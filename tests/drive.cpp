#include "drive.h"

#include <cctype>
#include <memory>

outcome drive(runfn run, memin &program, memin &typed, memout &out)
{
    auto src = std::make_unique<dostext>();
    auto con = std::make_unique<console>();
    typed.shown = &out.data;
    dostext_init(*src, memread, &program);
    con_init(*con, memread, &typed, memwrite, &out);
    run(*src, *con);
    con_flush(*con);
    return {out.data, typed.reads, typed.shown_at_first_read, src->err, con->werr, con->rerr};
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
