#include "table.h"
#include "fixedpath/loop.h"

#include <gtest/gtest.h>


namespace {

const std::string x300(300, 'x');
const std::string x253(253, 'x');

// For every length n from 0 to 70: a recorded line of n plain characters,
// then a line whose opcode 2 stands after n plain characters, so that the
// scan meets line ends and opcodes at every offset of its words.
std::string every_offset(bool expect)
{
    std::string s;
    for (std::size_t n = 0; n <= 70; ++n) {
        std::string text(n, 'a' + n % 26);
        s += expect ? text + "\n" : "1" + text + "\n" + std::string(n, '6' + n % 4) + "2\n";
    }
    return s;
}

const program_case cases[] = {
    {"empty file", "", "", ""},
    {"recorded line end reaches the console", "1Hello\n2\n", "", "Hello\n"},
    {"each line end replaces buffer1", "1abc\n1def\n2\n", "", "def\n"},
    {"4 keeps the line in buffer2", "1abc\n4\n52\n", "", "abc\n"},
    {"4 leaves buffer1 empty", "1abc\n42\n", "", ""},
    {"line end replaces what 5 brought", "1abc\n4\n5\n2\n", "", ""},
    {"CR LF reads like LF", "1Hello\r\n2\r\n", "", "Hello\n"},
    {"digits in recorded text act", "1x\n1a2b\n2\n", "", "x\na2b\n"},
    {"32 reads a word and prints it", "32\n", "word\n", "word"},
    {"a word read on its own line is lost", "3\n2\n", "word\n", ""},
    {"empty line hands over an empty stage", "1abc\n\n2\n", "", ""},
    {"line end hands over unrecorded stage", "1abc\nx\n2\n", "", ""},
    {"stage keeps 253 and the line end", "1" + x300 + "\n2\n", "", x253 + "\n"},
    {"NUL records nothing", std::string("1a\0b\n2\n", 7), "", "ab\n"},
    {"recordings around NULs in one block", std::string("1a\0b\n2\n1cd\n2\n1e\0f\n2\n1g\n2\n", 25), "",
     "ab\ncd\nef\ng\n"},
    // Read seven bytes at a time, the NUL found after the first line lies
    // past the recording in the next block, which holds a NUL of its own.
    {"a NUL found in one block says nothing of the next", std::string("1abc\n\0x1\0yz\n2\n", 14), "",
     "yz\n"},
    {"Ctrl-Z ends the file", "1ab\n\x1a" "2\n", "", ""},
    {"Ctrl-Z deep in a block", "1ab\n2\n" + std::string(40000, '\n') + "\x1a" "1cd\n2\n", "", "ab\n"},
    {"Ctrl-Z deep in the second block", "1ab\n2\n" + std::string(100000, '\n') + "\x1a" "1cd\n2\n", "",
     "ab\n"},
    {"carriage returns deep in a block", std::string(40000, '\n') + "1a\rb\r\n2\r\n" +
     std::string(60000, '\n') + "1\rc\n2\n", "", "ab\nc\n"},
    {"6 to 9 and 0 do nothing", "1a\n6789x0 2\n", "", "a\n"},
    {"last line without line end", "1a\n2", "", "a\n"},
    {"opcode 1 is not recorded, a second 1 is", "1a1b\n2\n", "", "a1b\n"},
    {"line ends and opcodes at every offset", every_offset(false), "", every_offset(true)},
    {"line longer than a block", std::string("1").append(200000, 'y') + "\n2\n", "",
     std::string(253, 'y') + "\n"},
};

class mellox_program : public testing::TestWithParam<program_case> {};

TEST_P(mellox_program, writes_expected_output)
{
    expect_output(run_mellox, GetParam());
}

TEST_P(mellox_program, plain_model_agrees)
{
    expect_model_output(model_mellox, GetParam());
}

INSTANTIATE_TEST_SUITE_P(cases, mellox_program, testing::ValuesIn(cases),
                         [](const auto &info) { return testname(info.param.name); });

TEST(mellox_console, prompt_is_shown_before_waiting)
{
    outcome r = drive(run_mellox, "1Name? \n2\n32\n", "ann\n");
    EXPECT_EQ(r.shown_at_wait, "Name? \n");
    EXPECT_EQ(r.out, "Name? \nann");
}

} // namespace
