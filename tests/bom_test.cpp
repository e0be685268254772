// A byte-order mark at the very start of a program file, through both
// loops and both models: UTF-8's is skipped, a UTF-16 or UTF-32 file is
// refused before any byte of it runs, and anywhere else a mark is ordinary
// bytes.  The marks arrive whole and split over reads of one, two and three
// bytes, and with the file ending or failing inside them.
#include "drive.h"
#include "fixedpath/loop.h"
#include "interpreter/loop.h"
#include "model.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

struct bom_case {
    const char *name;
    std::string program;
    std::string zarvit_out, mellox_out;
    const char *encoding;   // of a refused file, or null
};

// zarvit shows a mark that is not skipped: the first line then starts with
// it and does nothing.  mellox takes every character as an opcode, so a
// mark before its first 1 changes nothing, but its refusals are the same.
const bom_case cases[] = {
    {"UTF-8 mark", "\xEF\xBB\xBF" "1Hi\n2\n", "Hi", "Hi\n", nullptr},
    {"UTF-8 mark, CR LF lines, a Ctrl-Z", "\xEF\xBB\xBF" "1Hi\r\n2\r\n\x1a" "1no\n2\n", "Hi", "Hi\n",
     nullptr},
    {"UTF-8 mark, then a line of 2", "\xEF\xBB\xBF" "2\n1a\n2\n", "a", "a\n", nullptr},
    {"UTF-8 mark alone", "\xEF\xBB\xBF", "", "", nullptr},
    {"UTF-8 mark and one byte", "\xEF\xBB\xBF" "6", "\n", "", nullptr},
    {"two UTF-8 marks: the second is text", "\xEF\xBB\xBF\xEF\xBB\xBF" "1Hi\n2\n", "", "Hi\n", nullptr},
    {"a near mark is text", "\xEF\xBB\xBE" "1Hi\n2\n", "", "Hi\n", nullptr},
    {"half a mark, then the end", "\xEF\xBB", "", "", nullptr},
    {"a mark after a CR is text", "\r\xEF\xBB\xBF" "1Hi\n2\n", "", "Hi\n", nullptr},
    {"a mark inside is text", "1a\xEF\xBB\xBF\n2\n", "a\xEF\xBB\xBF", "a\xEF\xBB\xBF\n", nullptr},
    {"a Ctrl-Z first ends it", "\x1a\xFF\xFE", "", "", nullptr},
    {"UTF-16LE", std::string("\xFF\xFE" "1\0H\0\n\0" "2\0", 10), "", "", "UTF-16LE"},
    {"UTF-16LE mark alone", "\xFF\xFE", "", "", "UTF-16LE"},
    {"UTF-16LE mark, then a NUL and the end", std::string("\xFF\xFE\0", 3), "", "", "UTF-16LE"},
    {"UTF-16LE mark, then a Ctrl-Z", "\xFF\xFE\x1a" "1a\n2\n", "", "", "UTF-16LE"},
    {"UTF-16BE", std::string("\xFE\xFF\0" "1\0H\0\n\0" "2", 10), "", "", "UTF-16BE"},
    {"UTF-32LE", std::string("\xFF\xFE\0\0" "1\0\0\0" "\n\0\0\0", 12), "", "", "UTF-32LE"},
    {"UTF-32BE", std::string("\0\0\xFE\xFF\0\0\0" "1", 8), "", "", "UTF-32BE"},
};

void PrintTo(const bom_case &c, std::ostream *os)
{
    *os << c.name;
}

class bom : public testing::TestWithParam<bom_case> {};

std::string refusal(const char *encoding)
{
    return std::string("loop: program.txt: encoded in ") + encoding + "; save it as UTF-8 or ANSI\n";
}

TEST_P(bom, both_loops_and_models)
{
    const bom_case &c = GetParam();
    const struct {
        const char *name;
        runfn run;
        modelfn model;
        const std::string &expected;
    } loops[] = {
        {"zarvit", run_zarvit, model_zarvit, c.zarvit_out},
        {"mellox", run_mellox, model_mellox, c.mellox_out},
    };
    for (const auto &l : loops) {
        for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3}, unlimited}) {
            memin p{c.program, chunk};
            memin t{""};
            memout out;
            outcome r = drive(l.run, p, t, out);
            const std::string how = std::string(l.name) + ", reads of " + std::to_string(chunk);
            EXPECT_EQ(r.out, l.expected) << how;
            EXPECT_EQ(r.message, c.encoding ? refusal(c.encoding) : "") << how;
            EXPECT_EQ(r.status, c.encoding ? 1 : 0) << how;
            EXPECT_EQ(r.srcerr, 0) << how;
            EXPECT_EQ(p.calls_after_end, 0) << how << ": the program was read again after its end";
        }
        model_outcome m = l.model(c.program, "", {});
        EXPECT_EQ(m.out, l.expected) << l.name << ", model";
        EXPECT_EQ(m.refused.empty(), c.encoding == nullptr) << l.name << ", model: " << m.refused;
    }
}

INSTANTIATE_TEST_SUITE_P(cases, bom, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<bom_case> &i) { return testname(i.param.name); });

// A read that fails inside the first four bytes: what came before it is
// judged as the whole file, and the failure is what the run reports.
TEST(bom_read_failure, inside_the_mark_is_reported_as_the_read_error)
{
    const struct {
        std::string program;
        std::size_t at;
        std::string zarvit_out;
    } table[] = {
        {"\xFF\xFE" "1a", 2, ""},
        {"\xEF\xBB\xBF" "1a\n2\n", 3, ""},
        {"6\n6\n", 2, "\n"},
    };
    for (const auto &t : table) {
        memin p{t.program, 1};
        p.stop = t.at;
        p.stop_err = EIO;
        memin typed{""};
        memout out;
        outcome r = drive(run_zarvit, p, typed, out);
        EXPECT_EQ(r.out, t.zarvit_out) << t.at;
        EXPECT_EQ(r.message, "loop: program.txt: Input/output error\n") << t.at;
        EXPECT_EQ(p.calls_after_end, 0) << t.at;
    }
}

} // namespace
