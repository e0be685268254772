#include "table.h"
#include "interpreter/loop.h"
#include "interpreter/plain.h"

#include <gtest/gtest.h>


namespace {

const std::string x300(300, 'x');
const std::string x254(254, 'x');

// Recorded and skipped lines of every length from 0 to 70, so that a line
// end falls on every offset of the words the scan reads, and a NUL at every
// offset of a recording; digits fill the skipped lines.
std::string every_length(bool nul, bool expect)
{
    std::string s;
    for (std::size_t n = 0; n <= 70; ++n) {
        std::string text(n, 'a' + n % 26);
        if (expect) {
            s += text + "\n";
            continue;
        }
        if (nul)
            text.insert(n / 2, 1, '\0');
        s += "1" + text + "\n#" + std::string(n, '1' + n % 9) + "\n2\n6\n";
    }
    return s;
}

// A line end at every one of the 64 offsets of the masks: lines in a
// pattern of odd length, so that its line ends fall everywhere as it
// repeats, printed as they go.
std::string odd_period(bool expect)
{
    std::string s;
    for (int k = 0; k < 200; ++k)
        s += expect ? "abc\n" : "1abc\n#12\n2\n6\n";   // 17 bytes a round
    return s;
}

// Short lines in their thousands (more than a block, a segment many times
// over), with a wait for a word among them.
std::string many_short_lines(bool expect)
{
    std::string s;
    for (int k = 0; k < 12000; ++k) {
        if (k == 7001)
            s += expect ? "word" : "3\n2\n";
        std::string text(1 + k % 9, static_cast<char>('a' + k % 26));
        const char *nl = k % 3 ? "" : "\n";
        s += expect ? cat(text, nl) : cat("1", text, "\n#4\n2\n", k % 3 ? "" : "6\n");
    }
    return s;
}

// Long comment lines and long recordings, then dense short lines, then
// long lines again, so that segments are walked and run straight and
// switch between the two, with lines across their edges.
std::string long_then_short(bool expect)
{
    std::string s;
    auto longlines = [&](int n) {
        for (int k = 0; k < n; ++k) {
            std::string text(150 + k % 40, static_cast<char>('A' + k % 26));
            if (expect)
                s += k % 4 ? "" : text;
            else
                s += k % 4 ? cat("#", text, "\n") : cat("1", text, "\n2\n");
        }
    };
    longlines(60);
    for (int k = 0; k < 3000; ++k) {
        std::string c(1, static_cast<char>('a' + k % 26));
        s += expect ? cat(c, "\n") : cat("1", c, "\n2\n6\n");
    }
    longlines(60);
    return s;
}

// Short acting lines with stretches of inert text among them, of one to
// three whole chunks or more, so that a segment that runs on the
// straight-line code has chunks without acting lines before, between and
// after those with them.  The text kept between the stretches tells each
// line's place.
std::string gaps_among_short_lines(bool expect)
{
    std::string s;
    for (int k = 0; k < 400; ++k) {
        std::string c(1, static_cast<char>('a' + k % 26));
        std::string gap(40 + 61 * (k % 5), static_cast<char>('0' + k % 10));
        // Every third line hands its text over and back and adds to it.
        std::string more = k % 3 ? "" : cat("4\n5\n1", c, "\n");
        if (expect)
            s += cat(c, k % 3 ? "" : c, "\n\n\n\n");
        else
            s += cat("#", gap, "\n1", c, "\n", more, "2\n6\n6\n6\n6\n");
    }
    return s;
}

// Recordings and prints of every length around the width of the copies
// the straight-line code makes (and the look that finds a line end).
std::string copy_edges(bool expect)
{
    std::string s;
    for (std::size_t n : {30u, 31u, 32u, 33u, 34u, 55u, 56u, 57u, 62u, 63u, 64u, 65u}) {
        std::string text(n, static_cast<char>('a' + n % 26));
        s += expect ? cat(text, "\n") : cat("1", text, "\n2\n6\n");
        // The same length made of two recordings, printed at once.
        if (expect)
            s += cat(text, "\n");
        else
            s += cat("1", text.substr(0, n / 2), "\n1", text.substr(n / 2), "\n2\n6\n");
    }
    return s;
}

// A NUL inside a recording among many short lines: its segment records
// on the plain code, the rest straight.
std::string nul_among_short_lines(bool expect)
{
    const std::string nul(1, '\0');
    std::string s;
    for (int k = 0; k < 2000; ++k) {
        std::string text = cat("r", std::to_string(k));
        if (expect)
            s += text;
        else if (k == 900)
            s += cat("1", text.substr(0, 1), nul, text.substr(1), "\n2\n");
        else if (k == 901)
            s += cat(nul, "1zz\n1", text, "\n2\n");
        else
            s += cat("1", text, "\n2\n");
    }
    return s;
}

// One-byte lines by the thousand, with both buffers empty between: line
// ends, prints, moves, recordings of nothing and comments, and now and
// then a recording of one to three letters printed at once and a wait for
// a word, the first 60 of them answered.  Lines of two bytes now and then move the
// others to every offset of a chunk, of a segment and of a block.
std::string one_byte_lines(bool expect)
{
    static const char ops[] = "6#2x45.16";
    std::string s;
    int waits = 0;
    for (int k = 0; k < 40000; ++k) {
        if (k % 2203 == 0) {
            std::string text(1 + k % 3, static_cast<char>('a' + k % 26));
            s += expect ? text : cat("1", text, "\n2\n");
        } else if (k % 211 == 0) {
            // The line after the wait counts too, with its buffer empty
            // when no word came.
            std::string word = waits < 60 ? cat("w", std::to_string(waits)) : "";
            s += expect ? (waits % 2 ? cat("\n", word) : word) : waits % 2 ? "3\n6\n2\n" : "3\n2\n";
            ++waits;
        } else if (k % 5 == 0) {
            s += expect ? "" : "#z\n";
        } else {
            char c = ops[k * 7 % 9];
            s += expect ? (c == '6' ? "\n" : "") : cat(std::string(1, c), "\n");
        }
    }
    return s;
}

std::string one_byte_lines_typed()
{
    std::string t;
    for (int k = 0; k < 60; ++k)
        t += cat("w", std::to_string(k), k % 4 == 3 ? "\n" : " ");
    return t;
}

// Nine recordings of 30 characters, which add up past 254.
std::string nine_recordings(bool expect)
{
    std::string s;
    for (int k = 0; k < 9; ++k) {
        std::string text(30, static_cast<char>('a' + k));
        s += expect ? text : cat("1", text, "\n");
    }
    return expect ? s.substr(0, 254) : s + "2\n";
}

// Short prints on the straight-line code past the first output block, so
// that one starts in each of the last 64 bytes of the block, between two
// words typed on one line: the straight-line code must leave a copy's
// width of the output block free, or its copy writes over the typed word
// still waiting in the console's input.
std::string prints_past_a_block(bool expect)
{
    std::string s = expect ? "a" : "3\n2\n";
    for (std::size_t k = 0; k < 15000; ++k) {
        std::string text;
        for (std::size_t j = 0; j <= k % 8; ++j)
            text += static_cast<char>('a' + (k + j * 7) % 26);
        s += expect ? cat(text, "\n") : cat("1", text, "\n2\n6\n");
    }
    return s + (expect ? "b" : "3\n2\n");
}

// The reader squeezes a block in 64-byte chunks from its first byte to
// leave out, and keeps a NUL that starts a line: one right after "\n\r"
// whose CR ends a chunk is the next chunk's first byte, and only the CR
// carried over says that it starts a line.  The first CR here, at offset
// 3, starts the squeeze; the second stands 127 bytes after it, the last
// byte of the second chunk.  A full chunk follows, so that the NUL's chunk
// is squeezed whole.
std::string nul_after_cr_that_ends_a_chunk()
{
    return cat("1ab\r\n2\n#", std::string(121, 'q'), "\n\r", std::string(1, '\0'), "1no\n1yes\n2\n#",
               std::string(60, 'q'), "\n");
}

// Lines led by "\r\0", each 65 bytes, so that their CRs fall at every
// offset of the chunks however the program is read: each NUL starts its
// line, so none records.
std::string nul_after_cr_at_every_chunk_offset()
{
    std::string s = "1ok\n";
    for (int k = 0; k < 64; ++k)
        s += cat("\r", std::string(1, '\0'), "1", std::string(61, static_cast<char>('a' + k % 26)), "\n");
    return cat(s, "2\n#", std::string(70, 'q'), "\n");
}

const program_case cases[] = {
    {"empty file", "", "", ""},
    {"recordings add up", "1ab\n1cd\n2\n", "", "abcd"},
    {"space after opcode is text", "1 x\n2\n", "", " x"},
    {"lone 1 records nothing", "1\n2\n", "", ""},
    {"digits after opcode are text", "12\n2\n", "", "2"},
    {"12 does not print", "12\n", "", ""},
    {"print adds no line end", "1Hello\n2\n", "", "Hello"},
    {"6 writes the line end", "1Hello\n2\n6\n", "", "Hello\n"},
    {"print empties buffer1", "1a\n2\n2\n6\n6\n", "", "a\n\n"},
    {"percent is plain text", "1100% %s%d%n\n2\n", "", "100% %s%d%n"},
    {"4 empties buffer1, 5 brings it back", "1abc\n4\n2\n5\n2\n", "", "abc"},
    {"5 replaces, empty buffer2", "1abc\n5\n2\n", "", ""},
    {"5 replaces, does not append", "1abc\n4\n1def\n5\n2\n", "", "abc"},
    {"4 replaces buffer2", "1a\n4\n1b\n4\n5\n2\n", "", "b"},
    {"5 empties buffer2", "1a\n4\n5\n5\n2\n", "", ""},
    {"inert lines record nothing",
     "1a\n01b\n71b\n81b\n91b\nx1b\n 1b\n.1b\n\n\n2\n", "", "a"},
    {"rest of an opcode line is ignored", "1a\n2 1b 2\n6 2\n2\n", "", "a\n"},
    {"two words from one typed line", "3\n2\n3\n2\n", "alpha beta\n", "alphabeta"},
    {"word skips white space", "3\n2\n", " \t\r\v\f\n  word  \n", "word"},
    {"3 replaces buffer1", "1old\n3\n2\n", "new\n", "new"},
    {"end of input empties buffer1 and goes on", "1old\n3\n2\n1after\n2\n", "", "after"},
    {"NUL in a typed word ends its text", "3\n2\n3\n2\n", std::string("a\0b c\n", 6), "ac"},
    {"word at end of input without line end", "3\n2\n", "last", "last"},
    {"CR LF reads like LF", "1ab\r\n2\r\n6\r\n", "", "ab\n"},
    {"carriage return anywhere is dropped", "1a\rb\r\r\n\r2\n", "", "ab"},
    {"Ctrl-Z mid-line ends the file", "1ab\n2\n1cd\x1a" "ef\n2\n", "", "ab"},
    {"Ctrl-Z at the start", "\x1a" "1a\n2\n", "", ""},
    // Deep inside a whole block, and inside the second one; a Ctrl-Z
    // missed would be recorded and printed.
    {"Ctrl-Z deep in a block", "1ab\n2\n" + std::string(40000, '\n') + "1c\x1a\n2\n", "", "ab"},
    {"Ctrl-Z deep in the second block", "1ab\n2\n" + std::string(100000, '\n') + "1c\x1a\n2\n", "",
     "ab"},
    {"carriage returns deep in a block", std::string(40000, '\n') + "1a\rb\r\n2\r\n" +
     std::string(60000, '\n') + "1\rc\n2\n", "", "abc"},
    // The block is cleaned a piece at a time: a carriage return early on
    // must not keep a Ctrl-Z further on from ending the file, nor one after
    // a Ctrl-Z count.
    {"carriage return early, Ctrl-Z deep in the block", "1a\r\n2\n" + std::string(40000, '\n') + "1c\x1a\n2\n", "",
     "a"},
    {"Ctrl-Z early, carriage return deep in the block", "1a\n2\n\x1a" + std::string(40000, '\n') + "1\rc\n2\n", "",
     "a"},
    // The last byte of the first 16 KiB piece, in a block with nothing
    // else to drop or cut before it.
    {"carriage return at the end of the first piece", std::string(16381, '\n') + "1a\rb\n2\n", "", "ab"},
    {"Ctrl-Z at the end of the first piece", "1x\n2\n" + std::string(16376, '\n') + "1a\x1a" "b\n2\n", "", "x"},
    {"NUL at line start makes the line inert", std::string("\0" "1x\n1d\n2\n", 9), "", "d"},
    {"NUL inside a recording is left out", std::string("1a\0b\n2\n", 7), "", "ab"},
    {"NUL after a carriage return that ends a chunk", nul_after_cr_that_ends_a_chunk(), "", "abyes"},
    {"NUL after a carriage return at every chunk offset", nul_after_cr_at_every_chunk_offset(), "", "ok"},
    {"last line without line end", "1a\n2", "", "a"},
    {"recording stops at 254", "1" + x300 + "\n2\n", "", x254},
    {"recordings adding up stop at 254", "1" + x300.substr(0, 200) + "\n1" + x300.substr(0, 100) + "\n2\n",
     "", x254},
    {"full buffer takes nothing more", "1" + x300 + "\n1abc\n2\n1d\n2\n", "", x254 + "d"},
    {"NULs do not count against the limit",
     "1" + std::string(10, '\0') + x300 + "\n2\n", "", x254},
    {"long word keeps 254, rest dropped", "3\n2\n6\n3\n2\n", x300 + " next\n", x254 + "\nnext"},
    {"line longer than a block", "1ab" + std::string(200000, 'y') + "\n1c\n2\n", "",
     "ab" + std::string(252, 'y')},
    {"lines of every length", every_length(false, false), "", every_length(false, true)},
    {"NUL at every offset of a recording", every_length(true, false), "", every_length(false, true)},
    {"skipped line longer than a block", "x" + std::string(200000, '1') + "\n1c\n2\n", "", "c"},
    {"line ends at every mask offset", odd_period(false), "", odd_period(true)},
    {"short lines across blocks with a wait among them", many_short_lines(false), "word\n",
     many_short_lines(true)},
    {"long lines, short lines, long lines", long_then_short(false), "", long_then_short(true)},
    {"chunks without acting lines among short ones", gaps_among_short_lines(false), "",
     gaps_among_short_lines(true)},
    {"recordings and prints around the copy widths", copy_edges(false), "", copy_edges(true)},
    {"one-byte lines with recordings and waits among them", one_byte_lines(false), one_byte_lines_typed(),
     one_byte_lines(true)},
    {"recordings adding up stop at 254 on short lines", nine_recordings(false), "", nine_recordings(true)},
    {"a recording of 255 stops at 254", cat("1", std::string(255, 'm'), "\n2\n"), "", std::string(254, 'm')},
    {"NUL among short lines", nul_among_short_lines(false), "", nul_among_short_lines(true)},
    {"prints past a block with a typed word waiting", prints_past_a_block(false), "a b\n",
     prints_past_a_block(true)},
    {"4 and 5 hand the text over and back", "1a\n4\n5\n1b\n2\n", "", "ab"},
    {"a word that does not come leaves buffer2 as it was", "1abc\n4\n3\n6\n5\n2\n", "", "\nabc"},
    {"5 after 4 and a recording replaces it", "1a\n4\n1b\n5\n2\n6\n2\n", "", "a\n"},
    {"4 twice keeps the second", "1a\n4\n1b\n4\n2\n5\n2\n", "", "b"},
    {"a recording after 5 adds to what 5 brought", "1a\n4\n1b\n5\n1c\n2\n", "", "ac"},
    {"5 empties buffer2 when buffer1 held text", "1a\n4\n1b\n5\n5\n2\n", "", ""},
};

class zarvit_program : public testing::TestWithParam<program_case> {};

TEST_P(zarvit_program, writes_expected_output)
{
    expect_output(run_zarvit, GetParam());
}

TEST_P(zarvit_program, plain_interpreter_agrees)
{
    expect_output(run_zarvit_plain, GetParam());
}

TEST_P(zarvit_program, plain_model_agrees)
{
    expect_model_output(model_zarvit, GetParam());
}

INSTANTIATE_TEST_SUITE_P(cases, zarvit_program, testing::ValuesIn(cases),
                         [](const auto &info) { return testname(info.param.name); });

TEST(zarvit_console, prompt_is_shown_before_waiting_and_one_line_serves_two_words)
{
    outcome r = drive(run_zarvit, "1Name? \n2\n3\n2\n3\n2\n", "alpha beta\n");
    EXPECT_EQ(r.shown_at_wait, "Name? ");
    EXPECT_EQ(r.waits, 1);
    EXPECT_EQ(r.out, "Name? alphabeta");
}

// A CR LF may be read as two line ends, but a carriage return that ends a
// read is left out: what comes after it is not read yet.  The one here
// ends a read that fills one whole chunk of the cleaning, where the block
// still holds a line end from the read before, at the byte after it.
TEST(zarvit_reader, a_carriage_return_that_ends_a_read_is_no_line_end)
{
    const std::string first = cat("#", std::string(63, 'x'), "\n\n");
    const std::string second = cat("\r1", std::string(61, 'b'), "\r");
    memin p{cat(first, second, "c\n2\n")}, t;
    p.sizes = {first.size(), second.size(), 0};
    memout out;
    outcome r = drive(run_zarvit, p, t, out);
    EXPECT_EQ(r.out, cat(std::string(61, 'b'), "c"));
}

// Output of several blocks arrives whole, and in few writes: a console that
// lost a full block, or wrote each text as it came, fails here.
TEST(zarvit_console, output_past_a_block_arrives_whole_in_few_writes)
{
    std::string program, expected;
    for (std::size_t k = 0; expected.size() < 4 * console_outblock; ++k) {
        std::string text(k % 254 + 1, static_cast<char>('a' + k % 26));
        program += "1" + text + "\n2\n6\n";
        expected += text + "\n";
    }
    memin p{program}, t;
    memout out;
    outcome r = drive(run_zarvit, p, t, out);
    EXPECT_EQ(r.out.size(), expected.size());
    EXPECT_TRUE(r.out == expected) << "the output differs";
    // Each write but the last is nearly a full block.
    EXPECT_LE(out.writes, static_cast<int>(expected.size() / console_outblock + 2));
}

} // namespace
