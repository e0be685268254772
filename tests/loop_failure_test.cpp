// Both loops when a channel fails or misbehaves, through to the report the
// programs end with: the failure is kept for it, a failed program read ends
// the program text, a failed input read counts as the end of input, lost
// output ends the run before it would wait, an end is final even when more
// data follows it, and short reads and writes of any size lose nothing.
#include "drive.h"
#include "fixedpath/loop.h"
#include "interpreter/loop.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using setupfn = void (*)(memin &program, memin &typed, memout &out);

struct failure_case {
    const char *name;
    runfn run;
    std::string program;
    std::string typed;
    setupfn setup;
    std::string expected;
    int srcerr, werr, rerr;
    std::string message;    // without "loop: " and the line end; "" for none
    int waits = -1;         // console reads that delivered input, -1 unchecked
};

// A zarvit program printing count lines of 100 characters, each followed
// by its number in letters, and what it prints.
std::string lines(std::size_t count, bool expect)
{
    std::string s;
    for (std::size_t k = 0; k < count; ++k) {
        std::string text = std::string(100, 'o') + static_cast<char>('a' + k % 26);
        s += expect ? text : "1" + text + "\n2\n";
    }
    return s;
}

const std::string big = lines(1000, false);
const std::string big_out = lines(1000, true);

// Output that fills the 64 KiB output block to its last byte, then goes
// on: zarvit prints 254 characters and two line ends a round, mellox its
// staged 253 and the line end, and a short line makes up the rest.
std::string exact_block(bool zarvit, bool expect)
{
    const std::string x254(254, 'x'), x253(253, 'x');
    std::string s;
    if (zarvit)
        for (int k = 0; k < 256; ++k)
            s += expect ? x254 + "\n\n" : "1" + x254 + "\n2\n6\n6\n";
    else
        for (int k = 0; k < 258; ++k)
            s += expect ? x253 + "\n" : "1" + x253 + "\n2\n";
    if (!zarvit)
        s += expect ? "abc\n" : "1abc\n2\n";
    return s + (expect ? (zarvit ? "tail" : "tail\n") : "1tail\n2\n");
}

const failure_case cases[] = {
    {"zarvit, program read fails at its end", run_zarvit, "1ab\n2\n1cd", "",
     [](memin &p, memin &, memout &) { p.fail = EIO; }, "ab", EIO, 0, 0,
     "program.txt: Input/output error"},
    {"mellox, program read fails at its end", run_mellox, "1ab\n2\n1cd", "",
     [](memin &p, memin &, memout &) { p.fail = EIO; }, "ab\n", EIO, 0, 0,
     "program.txt: Input/output error"},
    // The read that fails is the one at offset 7: "1c" is never seen whole.
    {"zarvit, program read fails in a line", run_zarvit, "1ab\n2\n1cd\n2\n", "",
     [](memin &p, memin &, memout &) { p.stop = 7, p.stop_err = EACCES; }, "ab", EACCES, 0, 0,
     "program.txt: Permission denied"},
    {"mellox, program read fails in a line", run_mellox, "1ab\n2\n1cd\n2\n", "",
     [](memin &p, memin &, memout &) { p.stop = 7, p.stop_err = EACCES; }, "ab\n", EACCES, 0, 0,
     "program.txt: Permission denied"},
    {"zarvit, program read fails past the first block", run_zarvit,
     "1ab\n2\n" + std::string(70000, '\n') + "1cd\n2\n", "",
     [](memin &p, memin &, memout &) { p.stop = 65536 + 10, p.stop_err = EIO; }, "ab", EIO, 0, 0,
     "program.txt: Input/output error"},
    // A read that gives 0 is the end of the file, whatever a later one would.
    {"zarvit, program ends early, data after it", run_zarvit, "1ab\n2\n1cd\n2\n", "",
     [](memin &p, memin &, memout &) { p.stop = 6; }, "ab", 0, 0, 0, ""},
    {"mellox, program ends early, data after it", run_mellox, "1ab\n2\n1cd\n2\n", "",
     [](memin &p, memin &, memout &) { p.stop = 6, p.chunk = 2; }, "ab\n", 0, 0, 0, ""},
    // A Ctrl-Z ends the file: no read comes after the one that brought it,
    // so a failure there is never met, also among the first bytes, which
    // are read until they tell a byte-order mark.
    {"zarvit, program read would fail after a Ctrl-Z among the first bytes", run_zarvit,
     "6\x1a" "1ab\n2\n", "", [](memin &p, memin &, memout &) { p.chunk = 1, p.stop = 2, p.stop_err = EIO; },
     "\n", 0, 0, 0, ""},
    // The 3 meets the failure, so buffer1 is empty for the 2 after it.
    {"zarvit, input read fails", run_zarvit, "3\n2\n1x\n2\n", "",
     [](memin &, memin &t, memout &) { t.fail = EIO; }, "x", 0, 0, EIO,
     "standard input: Input/output error"},
    {"mellox, input read fails", run_mellox, "1x\n32\n2\n1y\n2\n", "",
     [](memin &, memin &t, memout &) { t.fail = EIO; }, "y\n", 0, 0, EIO,
     "standard input: Input/output error"},
    // The failure ends the word being read, and no later 3 reads again.
    {"zarvit, input read fails in a word", run_zarvit, "3\n2\n3\n2\n3\n2\n1x\n2\n", "alpha beta\n",
     [](memin &, memin &t, memout &) { t.stop = 8, t.stop_err = EIO; }, "alphabex", 0, 0, EIO,
     "standard input: Input/output error", 1},
    // A terminal gives 0 for Ctrl-D and then reads on: what is typed after
    // the end must not be taken.
    {"zarvit, input ends, more typed after it", run_zarvit, "3\n2\n3\n2\n3\n2\n", "one\ntwo\n",
     [](memin &, memin &t, memout &) { t.stop = 4, t.bylines = true; }, "one", 0, 0, 0, "", 1},
    {"mellox, input ends, more typed after it", run_mellox, "32\n32\n32\n", "one\ntwo\n",
     [](memin &, memin &t, memout &) { t.stop = 4, t.bylines = true; }, "one", 0, 0, 0, "", 1},
    {"zarvit, input a byte per read", run_zarvit, "3\n2\n3\n2\n", " alpha  beta",
     [](memin &, memin &t, memout &) { t.chunk = 1; }, "alphabeta", 0, 0, 0, "", 12},
    {"zarvit, output fails at once", run_zarvit, "1abc\n2\n3\n2\n", "never\n",
     [](memin &, memin &, memout &o) { o.limit = 0, o.err = ENOSPC; }, "", 0, ENOSPC, 0,
     "write error: No space left on device", 0},
    {"mellox, output fails at once", run_mellox, "1abc\n2\n32\n", "never\n",
     [](memin &, memin &, memout &o) { o.limit = 0, o.err = ENOSPC; }, "", 0, ENOSPC, 0,
     "write error: No space left on device", 0},
    {"zarvit, output fails in a write", run_zarvit, "1abcdef\n2\n3\n2\n", "never\n",
     [](memin &, memin &, memout &o) { o.limit = 3, o.err = ENOSPC; }, "abc", 0, ENOSPC, 0,
     "write error: No space left on device", 0},
    {"zarvit, output fails past the first block", run_zarvit, big, "",
     [](memin &, memin &, memout &o) { o.limit = 65536 + 5, o.err = ENOSPC; },
     big_out.substr(0, 65536 + 5), 0, ENOSPC, 0, "write error: No space left on device"},
    {"zarvit, output fails right after the first block", run_zarvit, big + "3\n", "never\n",
     [](memin &, memin &, memout &o) { o.limit = 65536, o.err = EBADF, o.chunk = 4096; },
     big_out.substr(0, 65536), 0, EBADF, 0, "write error: Bad file descriptor", 0},
    // A write that takes nothing cannot be waited out: it is a failure.
    {"zarvit, a write takes nothing", run_zarvit, big, "",
     [](memin &, memin &, memout &o) { o.limit = 10, o.zero = true; }, big_out.substr(0, 10), 0,
     EIO, 0, "write error: Input/output error"},
    // The sink would take the rest after its one failure; the run must not
    // give it any.
    {"mellox, an output error that clears", run_mellox, "1abc\n2\n1def\n2\n" + big, "",
     [](memin &, memin &, memout &o) { o.limit = 5, o.err = EIO, o.clears = true; }, "abc\nd", 0,
     EIO, 0, "write error: Input/output error"},
    // Nothing fails: the full block is written before the rest.
    {"zarvit, output fills the block exactly, then more", run_zarvit, exact_block(true, false), "",
     [](memin &, memin &, memout &) {}, exact_block(true, true), 0, 0, 0, ""},
    {"mellox, output fills the block exactly, then more", run_mellox, exact_block(false, false), "",
     [](memin &, memin &, memout &) {}, exact_block(false, true), 0, 0, 0, ""},
    {"zarvit, short writes of every size past a block", run_zarvit, big, "",
     [](memin &, memin &, memout &o) { o.sizes = {4096, 1, 65535, 3, 0}; }, big_out, 0, 0, 0, ""},
    {"zarvit, odd program reads past a block", run_zarvit, big, "",
     [](memin &p, memin &, memout &) { p.sizes = {1, 65535, 2, 4095}; }, big_out, 0, 0, 0, ""},
    // The first failure of the run is reported: the program file, then the
    // output, then the input.
    {"zarvit, input fails, then output: output reported", run_zarvit, "1abc\n2\n6\n3\n1defgh\n2\n", "",
     [](memin &, memin &t, memout &o) { t.fail = EIO, o.limit = 6, o.err = ENOSPC; }, "abc\nde", 0,
     ENOSPC, EIO, "write error: No space left on device"},
    {"zarvit, output lost, input never read", run_zarvit, "1abc\n2\n6\n3\n2\n", "",
     [](memin &, memin &t, memout &o) { t.fail = EIO, o.limit = 2, o.err = ENOSPC; }, "ab", 0,
     ENOSPC, 0, "write error: No space left on device", 0},
    {"mellox, program and output fail: program reported", run_mellox, "1abc\n2\n", "",
     [](memin &p, memin &, memout &o) { p.fail = EIO, o.limit = 2, o.err = ENOSPC; }, "ab", EIO,
     ENOSPC, 0, "program.txt: Input/output error"},
};

class loop_failure : public testing::TestWithParam<failure_case> {};

TEST_P(loop_failure, is_kept_ends_the_run_and_is_reported)
{
    const failure_case &c = GetParam();
    memin p{c.program}, t{c.typed};
    memout out;
    c.setup(p, t, out);
    outcome r = drive(c.run, p, t, out);
    EXPECT_EQ(r.out, c.expected);
    EXPECT_EQ(r.srcerr, c.srcerr);
    EXPECT_EQ(r.werr, c.werr);
    EXPECT_EQ(r.rerr, c.rerr);
    EXPECT_EQ(r.message, c.message.empty() ? "" : "loop: " + c.message + "\n");
    EXPECT_EQ(r.status, c.message.empty() ? 0 : 1);
    EXPECT_EQ(p.calls_after_end, 0) << "the program was read after its end";
    EXPECT_EQ(t.calls_after_end, 0) << "input was read after its end";
    EXPECT_EQ(out.calls_after_failure, 0) << "output was written after a failed write";
    if (c.waits >= 0) {
        EXPECT_EQ(r.waits, c.waits);
    }
}

INSTANTIATE_TEST_SUITE_P(cases, loop_failure, testing::ValuesIn(cases),
                         [](const auto &info) { return testname(info.param.name); });

void PrintTo(const failure_case &c, std::ostream *os)
{
    *os << c.name;
}

} // namespace
