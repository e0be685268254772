// Both loops write their output in whole blocks: no write is larger than
// the console's output block (a loop that wrote past it would corrupt what
// lies beyond), and every write but the last fills nearly all of it, so
// that a large output costs few writes.
#include "drive.h"
#include "fixedpath/loop.h"
#include "interpreter/loop.h"

#include "common/textbuf.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct sink {
    std::string data;
    std::vector<std::size_t> writes;
};

long record(void *ctx, const char *buf, std::size_t n)
{
    sink &s = *static_cast<sink *>(ctx);
    s.data.append(buf, n);
    s.writes.push_back(n);
    return static_cast<long>(n);
}

long nothing(void *, char *, std::size_t)
{
    return 0;
}

struct output_case {
    const char *name;
    runfn run;
    std::string program;
    std::string expected;
};

std::string repeat(const std::string &s, int n)
{
    std::string r;
    for (int k = 0; k < n; ++k)
        r += s;
    return r;
}

const output_case cases[] = {
    // Short prints on the straight-line code.
    {"zarvit, short prints", run_zarvit, repeat("1ab\n2\n6\n", 60000), repeat("ab\n", 60000)},
    {"zarvit, line ends only", run_zarvit, repeat("6\n", 150000), std::string(150000, '\n')},
    // Prints too long for the fixed copies, on the plain code.
    {"zarvit, long prints", run_zarvit, repeat("1" + std::string(200, 'q') + "\n2\n", 1500),
     repeat(std::string(200, 'q'), 1500)},
    {"mellox, short prints", run_mellox, repeat("1ab\n2\n", 60000), repeat("ab\n", 60000)},
    {"mellox, two prints a line", run_mellox, repeat("1g\n4\n1h\n252\n", 30000), repeat("h\ng\n", 30000)},
    {"mellox, long prints", run_mellox, repeat("1" + std::string(200, 'q') + "\n2\n", 1500),
     repeat(std::string(200, 'q') + "\n", 1500)},
};

TEST(loop_output, is_written_in_whole_blocks)
{
    for (const output_case &c : cases) {
        memin program{c.program};
        sink out;
        auto src = std::make_unique<dostext>();
        auto con = std::make_unique<console>();
        dostext_init(*src, memread, &program);
        con_init(*con, nothing, nullptr, record, &out);
        c.run(*src, *con);
        ASSERT_TRUE(con_flush(*con)) << c.name;
        EXPECT_EQ(out.data, c.expected) << c.name;
        ASSERT_FALSE(out.writes.empty()) << c.name;
        for (std::size_t k = 0; k < out.writes.size(); ++k) {
            EXPECT_LE(out.writes[k], console_outblock) << c.name << ", write " << k;
            if (k + 1 < out.writes.size()) {
                EXPECT_GE(out.writes[k], console_outblock - textbuf_size) << c.name << ", write " << k;
            }
        }
    }
}

} // namespace
