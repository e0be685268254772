#include "table.h"

#include "common/console.h"

#include <gtest/gtest.h>

void PrintTo(const program_case &c, std::ostream *os)
{
    *os << c.name;
}

namespace {

// How the program arrives and how the output is taken.
struct channels {
    const char *name;
    std::size_t read;                  // bytes per program read
    std::vector<std::size_t> reads;    // and a cycle of read sizes under it
    std::vector<std::size_t> writes;   // a cycle of write sizes
};

const channels setups[] = {
    {"whole blocks", unlimited, {}, {}},
    {"a byte per read", 1, {}, {}},
    {"seven bytes per read", 7, {}, {}},
    // A block edge one byte before or after where whole reads put it, and
    // a sink that takes a few bytes at a time, as a slow pipe may.
    {"odd reads, a few bytes per write", unlimited, {65535, 1, 65537, 300}, {1, 3, 2, 7}},
};

} // namespace

void expect_output(runfn run, const program_case &c)
{
    for (const channels &s : setups) {
        if (s.read == 1 && c.program.size() > 10000)
            continue;
        memin p{c.program, s.read};
        p.sizes = s.reads;
        memin t{c.typed};
        t.bylines = true;
        memout out;
        out.sizes = s.writes;
        outcome r = drive(run, p, t, out);
        EXPECT_EQ(r.out, c.expected) << s.name;
        EXPECT_EQ(r.srcerr, 0) << s.name;
        EXPECT_EQ(r.status, 0) << s.name;
        EXPECT_EQ(r.message, "") << s.name;
        EXPECT_EQ(t.calls_after_end, 0) << s.name << ": input was read again after its end";
        EXPECT_EQ(p.calls_after_end, 0) << s.name << ": the program was read again after its end";
    }
}

void expect_model_output(modelfn model, const program_case &c)
{
    memin typed{c.typed};
    typed.bylines = true;
    model_outcome m = model(c.program, c.typed, memin_pieces(typed, console_inblock));
    EXPECT_EQ(m.out, c.expected);
    EXPECT_EQ(m.fault, "");
}
