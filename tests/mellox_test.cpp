#include "table.h"
#include "fixedpath/loop.h"
#include "fixedpath/plain.h"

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

// Line ends at every one of the 64 offsets of the masks: a pattern of odd
// length, repeated.
std::string odd_period(bool expect)
{
    std::string s;
    for (int k = 0; k < 200; ++k)
        s += expect ? "abc\n" : "1abc\n4\n#6\n52\n";   // 13 bytes a round
    return s;
}

// Short recordings in their thousands, across blocks and segments, each
// printed by the line after it, with a wait for a word among them.
std::string many_short_lines(bool expect)
{
    std::string s;
    for (int k = 0; k < 9000; ++k) {
        if (k == 5003)
            s += expect ? "word" : "32\n";
        std::string text(1 + k % 7, static_cast<char>('a' + k % 26));
        s += expect ? cat(text, "\n") : cat("1", text, "\n#", k % 2 ? "6" : "", "2\n");
    }
    return s;
}

// Recordings and prints around the width of the straight-line copies:
// the staged line (its line end included) and each of a line's two prints.
std::string copy_edges(bool expect)
{
    std::string s;
    for (std::size_t n : {29u, 30u, 31u, 32u, 33u, 55u, 56u, 57u, 58u}) {
        std::string a(n, static_cast<char>('a' + n % 26)), b(n, static_cast<char>('A' + n % 26));
        // Both prints on one line: buffer1, then what 5 brings.
        s += expect ? cat(b, "\n", a, "\n") : cat("1", a, "\n4\n1", b, "\n252\n");
    }
    return s;
}

std::string nul_among_short_lines(bool expect)
{
    const std::string nul(1, '\0');
    std::string s;
    for (int k = 0; k < 2000; ++k) {
        std::string text = cat("r", std::to_string(k % 10));
        if (expect)
            s += cat(text, "\n");
        else if (k == 900)
            s += cat("1", nul, text, nul, "\n2\n");
        else
            s += cat("1", text, "\n2\n");
    }
    return s;
}

// Every other line prints 126 bytes on the straight-line code (H, then B,
// each a staged line of 62 characters and its line end), past the first
// output block, between two words typed on one line: the straight-line
// code must stop before the output block is full, or it writes over the
// typed word still waiting in the console's input.
std::string wide_prints_past_a_block(bool expect)
{
    std::string s = expect ? "" : "3\n";
    std::string h, b;
    for (int k = 0; k < 1200; ++k) {
        std::string text;
        for (int j = 0; j < 62; ++j)
            text += static_cast<char>('a' + (k + j * 7) % 26);
        text += '\n';
        // 41: buffer2 takes H, the line stages the next; 2521: prints H
        // and B, then stages the next.
        if (k % 2 == 0) {
            s += expect ? "" : cat("41", text);
            b = h;
        } else {
            s += expect ? cat(h, b) : cat("2521", text);
            b = "";
        }
        h = text;
    }
    return s + (expect ? "b" : "32\n");
}

// A line's first 1 after other bytes: within the loop's first look at
// the line, past it, and past its second.
const std::string first_one_after_other_bytes =
    cat("1ab\n4\n1cd\nx2 51ef\n2\n", std::string(60, 'x'), "1gh\n2\n", std::string(120, 'x'), "1ij\n2\n");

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
    {"first 1 after other bytes", first_one_after_other_bytes, "", "cd\nef\ngh\nij\n"},
    // The loop takes a block 4 KiB at a time: a line that starts after a
    // line end in one segment and has its first 1 at the last byte of it,
    // or at the first of the next.
    {"first 1 at the last byte of a segment", cat("#\n", std::string(4093, 'x'), "1ab\n2\n"), "", "ab\n"},
    {"first 1 at the first byte of the next segment", cat("#\n", std::string(4094, 'x'), "1ab\n2\n"), "",
     "ab\n"},
    // The line's first 1 in a segment that holds no line end, its line end
    // a few bytes into the next: the recording is carried into that one.
    {"first 1 in a segment with no line end",
     cat(std::string(5000, 'x'), "1", std::string(3201, 'y'), "\n2\n"), "", std::string(253, 'y') + "\n"},
    {"line ends and opcodes at every offset", every_offset(false), "", every_offset(true)},
    {"line longer than a block", std::string("1").append(200000, 'y') + "\n2\n", "",
     std::string(253, 'y') + "\n"},
    // Past its first block such a line goes on in blocks with no line end
    // at all; each is run once: 25 run twice would print B as well.
    {"opcodes deep in a line longer than two blocks",
     cat("1b\n4\n1h\n", std::string(100000, 'x'), "25", std::string(100000, 'x'), "\n2\n"), "", "h\n"},
    {"line ends at every mask offset", odd_period(false), "", odd_period(true)},
    {"short lines across blocks with a wait among them", many_short_lines(false), "word\n",
     many_short_lines(true)},
    {"prints and recordings around the copy widths", copy_edges(false), "", copy_edges(true)},
    {"NUL among short lines", nul_among_short_lines(false), "", nul_among_short_lines(true)},
    {"two prints on one line", "1ab\n4\n1cd\n252\n", "", "cd\nab\n"},
    {"wide prints past a block with a typed word waiting", wide_prints_past_a_block(false), "a b\n",
     wide_prints_past_a_block(true)},
    {"5 then 4 on one line keeps B", "1ab\n4\n1cd\n54\n52\n", "", "ab\n"},
    {"4 then 5 on one line loses H at the line end", "1ab\n45\n2\n", "", ""},
    {"5 empties buffer2 when buffer1 held text", "1ab\n4\n1cd\n5\n\n55\n2\n", "", ""},
    {"3 within a recorded line reads, the line end replaces it", "1ab3cd\n2\n32\n", "w v\n",
     "ab3cd\nv"},
    {"3 after input has ended empties buffer1", "1ab\n4\n1cd\n3532\n52\n", "", ""},
    {"a line of many opcodes", "1ab\n4\n1cd\n24524542532\n", "", "cd\n"},
    // Once input has ended a segment's marks are walked in two halves, the
    // second from a line end near the middle; a line's state must carry
    // over a segment's edge whether it began in the first half or the
    // second.
    {"a line's state across a segment's edge, from its second half", "3\n1ab\n4\n1cd\n5" +
     std::string(5000, 'x') + "2\n", "", "ab\n"},
    {"a line's state across a segment's edge, with no line end past its middle",
     "3\n1ab\n4\n1cd\n5" "4545454545454545454545454545454545454545" + std::string(5000, 'x') + "2\n", "", "ab\n"},
};

class mellox_program : public testing::TestWithParam<program_case> {};

TEST_P(mellox_program, writes_expected_output)
{
    expect_output(run_mellox, GetParam());
}

TEST_P(mellox_program, plain_interpreter_agrees)
{
    expect_output(run_mellox_plain, GetParam());
}

TEST_P(mellox_program, plain_model_agrees)
{
    expect_model_output(model_mellox, GetParam());
}

INSTANTIATE_TEST_SUITE_P(cases, mellox_program, testing::ValuesIn(cases),
                         [](const auto &info) { return testname(info.param.name); });

// Every line of up to four of the opcodes 2 to 5, with buffer1 and
// buffer2 holding text at its start and a line after it that shows both,
// against the plain model: the automaton was derived from textop, the
// model reads the rules its own way.  Typed words run out midway, so 3
// both waits and finds input ended.
TEST(mellox_lines, every_short_opcode_sequence_agrees_with_the_model)
{
    const char ops[] = "2345";
    std::string program, typed;
    std::vector<std::string> seqs = {""};
    for (std::size_t len = 0; len < 4; ++len)
        for (std::size_t i = 0, n = seqs.size(); i < n; ++i)
            if (seqs[i].size() == len)
                for (char op : std::string(ops))
                    seqs.push_back(seqs[i] + op);
    for (const std::string &seq : seqs)
        program += cat("1h\n4\n1g\n", seq, "x\n2\n52\n");
    for (int k = 0; k < 100; ++k)
        typed += cat("t", std::to_string(k), k % 3 ? " " : "\n");
    memin t{typed};
    t.bylines = true;
    model_outcome m = model_mellox(program, typed, memin_pieces(t, console_inblock));
    ASSERT_EQ(m.fault, "");
    outcome r = drive(run_mellox, program, typed);
    EXPECT_EQ(r.out, m.out);
}

TEST(mellox_console, prompt_is_shown_before_waiting)
{
    outcome r = drive(run_mellox, "1Name? \n2\n32\n", "ann\n");
    EXPECT_EQ(r.shown_at_wait, "Name? \n");
    EXPECT_EQ(r.out, "Name? \nann");
}

} // namespace
