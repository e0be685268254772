// Both loops when a channel fails: the failure is kept for the report, a
// failed program read ends the program text, a failed input read counts as
// the end of input, and lost output ends the run before it would wait.
#include "drive.h"
#include "fixedpath/loop.h"
#include "interpreter/loop.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

enum class failing { program, input, output };

struct failure_case {
    const char *name;
    runfn run;
    failing what;
    std::string program;
    std::string typed;
    std::string expected;
};

const failure_case cases[] = {
    {"zarvit, program read", run_zarvit, failing::program, "1ab\n2\n1cd", "", "ab"},
    {"mellox, program read", run_mellox, failing::program, "1ab\n2\n1cd", "", "ab\n"},
    // The 3 meets the failure, so buffer1 is empty for the 2 after it.
    {"zarvit, input read", run_zarvit, failing::input, "3\n2\n1x\n2\n", "", "x"},
    {"mellox, input read", run_mellox, failing::input, "1x\n32\n2\n1y\n2\n", "", "y\n"},
    {"zarvit, output", run_zarvit, failing::output, "1abc\n2\n3\n2\n", "never\n", ""},
    {"mellox, output", run_mellox, failing::output, "1abc\n2\n32\n", "never\n", ""},
};

TEST(loop_failures, are_kept_and_end_as_they_should)
{
    for (const failure_case &c : cases) {
        memin p{c.program}, t{c.typed};
        memout out;
        if (c.what == failing::program)
            p.fail = EIO;
        if (c.what == failing::input)
            t.fail = EIO;
        if (c.what == failing::output) {
            out.limit = 0;
            out.err = ENOSPC;
        }
        outcome r = drive(c.run, p, t, out);
        EXPECT_EQ(r.out, c.expected) << c.name;
        EXPECT_EQ(r.srcerr, c.what == failing::program ? EIO : 0) << c.name;
        EXPECT_EQ(r.rerr, c.what == failing::input ? EIO : 0) << c.name;
        EXPECT_EQ(r.werr, c.what == failing::output ? ENOSPC : 0) << c.name;
        if (c.what == failing::output) {
            EXPECT_EQ(r.waits, 0) << c.name << ": a run whose output is lost must not wait for input";
        }
    }
}

} // namespace
