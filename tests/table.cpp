#include "table.h"

#include "common/console.h"

#include <gtest/gtest.h>

void PrintTo(const program_case &c, std::ostream *os)
{
    *os << c.name;
}

void expect_output(runfn run, const program_case &c)
{
    for (std::size_t chunk : {static_cast<std::size_t>(-1), std::size_t{1}, std::size_t{7}}) {
        if (chunk == 1 && c.program.size() > 10000)
            continue;
        outcome r = drive(run, c.program, c.typed, chunk);
        EXPECT_EQ(r.out, c.expected) << "read size " << chunk;
        EXPECT_EQ(r.srcerr, 0);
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
