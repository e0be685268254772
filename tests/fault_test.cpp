// Both interpreters in a hostile setting: odd and huge program files,
// output that cannot be written or whose reader leaves, input that ends or
// cannot be read.  Each run either gives the right output or one message
// and status 1, and never hangs: every wait has a timeout.
#include "proc.h"
#include "table.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int timeout_ms = 20000;
constexpr std::size_t mib = 1024 * 1024;

struct interp {
    const char *name;   // as its messages begin
    const char *argv0;
    const char *exe;
    const char *file;   // where, below the scratch folder, it finds its program
    const char *dos;    // how its messages name the program file besides its full path
    std::vector<std::string> env;

    // How its messages name the program file in the scratch folder d.
    std::string what(const tempdir &d) const
    {
        std::string full = std::filesystem::canonical(d.path).string() + "/" + file;
        return *dos ? cat(dos, " (", full, ")") : full;
    }

    // Puts the program where this interpreter looks for it.
    spawn_opts setup(const tempdir &d, const std::string &program) const
    {
        d.put(file, program);
        return at(d);
    }
    // Runs it from the scratch folder d.
    spawn_opts at(const tempdir &d) const { return {exe, {argv0}, d.path, env}; }
};

// zarvit started as hello runs hello.txt; mellox finds drive C in c.
const interp zarvit{"zarvit", "hello", ZARVIT_EXE, "hello.txt", "", {}};
const interp mellox{"mellox", "mellox", MELLOX_EXE, "c/BORLANDC/BIN/TEST.TXT",
                    "C:\\BORLANDC\\BIN\\TEST.TXT", {"MELLOX_DRIVE_C=c"}};

// A program file of head, count copies of fill, and tail.
struct file_case {
    const char *name;
    std::string head;
    char fill;
    std::size_t count;
    std::string tail;
    std::string typed;
    std::string zarvit_out;
    std::string mellox_out;
};

const file_case file_cases[] = {
    // zarvit only sees the 6 at the start; mellox reads the word and
    // prints it at the far end.
    {"no line end in 32 MiB", "63", 'x', 32 * mib, "2", "word\n", "\n", "word"},
    {"a recorded line of 32 MiB", "1", 'x', 32 * mib, "\n2\n", "", std::string(254, 'x'),
     std::string(253, 'x') + "\n"},
    {"only NUL bytes", "", '\0', mib, "", "", "", ""},
    {"NUL bytes, then a program", "", '\0', mib, "\n1ab\n2\n", "", "ab", "ab\n"},
    {"only carriage returns", "", '\r', mib, "", "", "", ""},
    {"carriage returns, then a program", "", '\r', mib, "1ab\r\n2\r\n", "", "ab", "ab\n"},
    {"Ctrl-Z first", "\x1a" "1ab\n2\n", 'x', 0, "", "", "", ""},
    {"Ctrl-Z after a megabyte", "", '\n', mib, "1ab\n2\n\x1a" "1cd\n2\n", "", "ab", "ab\n"},
};

// Writes the file in pieces: the big fixtures never sit in this process,
// whose memory a child shares until it starts the program.
void put(const tempdir &d, const std::string &rel, const file_case &c, std::size_t count)
{
    d.put(rel, "");
    std::ofstream f(d.path + "/" + rel, std::ios::binary);
    f << c.head;
    const std::string piece(std::min(count, mib), c.fill);
    for (std::size_t left = count; left > 0; left -= std::min(left, mib))
        f.write(piece.data(), static_cast<std::streamsize>(std::min(left, mib)));
    f << c.tail;
}

TEST(program_file_faults, end_as_the_file_says)
{
    for (const file_case &c : file_cases) {
        for (const interp *p : {&zarvit, &mellox}) {
            tempdir d;
            put(d, p->file, c, c.count);
            finished r = run(p->at(d), c.typed, timeout_ms);
            const std::string &want = p == &zarvit ? c.zarvit_out : c.mellox_out;
            EXPECT_FALSE(r.timed_out) << p->name << ", " << c.name;
            EXPECT_EQ(r.out, want) << p->name << ", " << c.name;
            EXPECT_EQ(r.err, "") << p->name << ", " << c.name;
            EXPECT_EQ(r.status, 0) << p->name << ", " << c.name;
            if (c.count < 16 * mib)
                continue;
            // Memory stays the same whatever the size of the file.
            put(d, p->file, c, mib);
            finished small = run(p->at(d), c.typed, timeout_ms);
            EXPECT_EQ(small.out, want) << p->name << ", " << c.name;
            EXPECT_LT(r.maxrss_kb - small.maxrss_kb, 4 * 1024)
                << p->name << ", " << c.name << ": peak memory grows with the file";
        }
    }
}

TEST(program_file_faults, mellox_reports_a_directory)
{
    tempdir d;
    d.mkdir("c/BORLANDC/BIN/TEST.TXT");
    finished r = run(mellox.at(d), "", timeout_ms);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "mellox: " + mellox.what(d) + ": Is a directory\n");
    EXPECT_EQ(r.status, 1);
}

// The path that does not fit is named whole all the same, below the
// current folder when the drive is relative.
TEST(program_file_faults, mellox_reports_a_drive_path_too_long)
{
    tempdir d;
    const std::string cwd = std::filesystem::canonical(d.path).string();
    const std::string dirs(5000, 'd');
    const struct {
        std::string drive, shown;
    } table[] = {
        {"/" + dirs + "//", "/" + dirs},
        {dirs, cwd + "/" + dirs},
    };
    for (const auto &t : table) {
        finished r = run({MELLOX_EXE, {"mellox"}, d.path, {"MELLOX_DRIVE_C=" + t.drive}}, "", timeout_ms);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.err == "mellox: C:\\BORLANDC\\BIN\\TEST.TXT (" + t.shown +
                                 "/BORLANDC/BIN/TEST.TXT): File name too long\n")
            << r.err.substr(0, 80) << "..." << r.err.substr(r.err.size() - 80);
        EXPECT_EQ(r.status, 1);
    }
}

// A byte-order mark at the very start: UTF-8's is skipped; a UTF-16 or
// UTF-32 file is refused before anything runs, with the encoding and the
// fix named.  Anywhere else a mark is ordinary bytes.
TEST(program_file_faults, byte_order_marks)
{
    const struct {
        const char *name;
        std::string program;
        std::string zarvit_out, mellox_out;
        std::string reason;
    } table[] = {
        {"UTF-8 mark", "\xEF\xBB\xBF" "1Hi\n2\n", "Hi", "Hi\n", ""},
        {"UTF-8 mark, CR LF lines", "\xEF\xBB\xBF" "1Hi\r\n2\r\n", "Hi", "Hi\n", ""},
        {"UTF-8 mark alone", "\xEF\xBB\xBF", "", "", ""},
        {"UTF-8 mark inside", "1a\xEF\xBB\xBF\n2\n\xEF\xBB\xBF" "2\n", "a\xEF\xBB\xBF",
         "a\xEF\xBB\xBF\n", ""},
        {"UTF-16LE", std::string("\xFF\xFE" "1\0H\0i\0\n\0" "2\0", 12), "", "", "UTF-16LE"},
        {"UTF-16BE", std::string("\xFE\xFF\0" "1\0H\0\n\0" "2", 10), "", "", "UTF-16BE"},
        {"UTF-32LE", std::string("\xFF\xFE\0\0" "1\0\0\0", 8), "", "", "UTF-32LE"},
        {"UTF-32BE", std::string("\0\0\xFE\xFF\0\0\0" "1", 8), "", "", "UTF-32BE"},
        {"UTF-16LE mark alone", "\xFF\xFE", "", "", "UTF-16LE"},
    };
    for (const auto &t : table) {
        for (const interp *p : {&zarvit, &mellox}) {
            tempdir d;
            finished r = run(p->setup(d, t.program), "", timeout_ms);
            EXPECT_EQ(r.out, p == &zarvit ? t.zarvit_out : t.mellox_out) << p->name << ", " << t.name;
            EXPECT_EQ(r.err, t.reason.empty() ? ""
                                              : cat(p->name, ": ", p->what(d), ": encoded in ",
                                                    t.reason, "; save it as UTF-8 or ANSI\n"))
                << p->name << ", " << t.name;
            EXPECT_EQ(r.status, t.reason.empty() ? 0 : 1) << p->name << ", " << t.name;
        }
    }
}

// zarvit's small-output cases are in the process tests; these add mellox,
// output failing past the first block, and output failing while the
// program would wait for input that never comes.
TEST(output_faults, end_with_one_message_and_status_1)
{
    std::string many;
    for (int k = 0; k < 2000; ++k)
        many += "1" + std::string(100, 'o') + "\n2\n";
    struct {
        const char *name;
        const interp *p;
        std::string program;
        bool full;   // /dev/full, else standard output closed
        std::string message;
    } table[] = {
        {"mellox to /dev/full", &mellox, "1text\n2\n", true, "No space left on device"},
        {"mellox, output closed", &mellox, "1text\n2\n", false, "Bad file descriptor"},
        {"zarvit, full past a block", &zarvit, many, true, "No space left on device"},
        {"mellox, full past a block", &mellox, many, true, "No space left on device"},
        {"zarvit, full at a prompt", &zarvit, "1Name? \n2\n3\n2\n", true, "No space left on device"},
        {"mellox, full at a prompt", &mellox, "1Name? \n2\n32\n", true, "No space left on device"},
        {"zarvit, closed at a prompt", &zarvit, "1Name? \n2\n3\n2\n", false, "Bad file descriptor"},
        {"mellox, closed at a prompt", &mellox, "1Name? \n2\n32\n", false, "Bad file descriptor"},
    };
    for (const auto &t : table) {
        tempdir d;
        spawn_opts o = t.p->setup(d, t.program);
        if (t.full)
            o.out_path = "/dev/full";
        else
            o.close_out = true;
        // Input stays open: a run that waited for it would time out.
        child c(o);
        finished r = c.wait(timeout_ms);
        EXPECT_FALSE(r.timed_out) << t.name;
        EXPECT_EQ(r.err, std::string(t.p->name) + ": write error: " + t.message + "\n") << t.name;
        EXPECT_EQ(r.status, 1) << t.name;
    }
}

// A program that writes nothing loses nothing: started with its output
// closed, it ends with status 0, though its close of the output at the end
// fails (EBADF).
TEST(output_faults, nothing_written_to_a_closed_output_is_no_failure)
{
    const struct {
        const char *name;
        const interp *p;
        std::string program;
    } table[] = {
        {"zarvit, empty program", &zarvit, ""},
        {"mellox, empty program", &mellox, ""},
        // A recording moved away, a print of the empty buffer, a 6 after a
        // comment's first character.
        {"zarvit, lines that write nothing", &zarvit, "1abc\n4\n2\n#6\n"},
        {"mellox, lines that write nothing", &mellox, "1abc\n4\n2\n#6\n"},
    };
    for (const auto &t : table) {
        tempdir d;
        spawn_opts o = t.p->setup(d, t.program);
        o.close_out = true;
        finished r = run(o, "", timeout_ms);
        EXPECT_FALSE(r.timed_out) << t.name;
        EXPECT_EQ(r.err, "") << t.name;
        EXPECT_EQ(r.status, 0) << t.name;
    }
}

// Some file systems report a lost write only when the file is closed: the
// output was all written, and the run still fails with one message.
TEST(output_faults, a_failure_reported_at_close_is_a_write_error)
{
    if (emulated())
        GTEST_SKIP() << "the filter that fails the close would apply to the emulator";
    tempdir d;
    struct {
        const char *name;
        spawn_opts opts;
        std::string out;
    } table[] = {
        {"zarvit", zarvit.setup(d, "1text\n2\n"), "text"},
        {"mellox", mellox.setup(d, "1text\n2\n"), "text\n"},
        {"quipner", {QUIPNER_EXE, {"/bin/quipner"}, d.path}, "/bin/quipner is now: quipner - OK?"},
    };
    for (auto &t : table) {
        t.opts.close_out_fails = true;
        finished r = run(t.opts, "", timeout_ms);
        ASSERT_NE(r.status, 125) << "the kernel refused the filter";
        EXPECT_EQ(r.out, t.out) << t.name;
        EXPECT_EQ(r.err, std::string(t.name) + ": write error: Input/output error\n") << t.name;
        EXPECT_EQ(r.status, 1) << t.name;
    }
}

TEST(output_faults, a_reader_going_away_ends_the_run)
{
    // Far more output than a pipe holds, then a 3 that would wait forever.
    std::string zlines, mlines;
    for (int k = 0; k < 200000; ++k) {
        zlines += "1output line\n2\n6\n";
        mlines += "1output line\n2\n";
    }
    const std::pair<const interp *, std::string> table[] = {
        {&zarvit, zlines + "3\n"},
        {&mellox, mlines + "32\n"},
    };
    for (const auto &[p, program] : table) {
        tempdir d;
        child c(p->setup(d, program));
        c.read_until("output line", timeout_ms);
        c.close_output();
        finished r = c.wait(timeout_ms);
        EXPECT_FALSE(r.timed_out) << p->name;
        EXPECT_EQ(r.status, 128 + SIGPIPE) << p->name;
    }
}

TEST(output_faults, reader_gone_during_a_wait_ends_the_run_at_the_next_write)
{
    const std::pair<const interp *, std::string> table[] = {
        {&zarvit, "1Name? \n2\n3\n2\n"},
        {&mellox, "1Name? \n2\n32\n"},
    };
    for (const auto &[p, program] : table) {
        tempdir d;
        child c(p->setup(d, program));
        EXPECT_NE(c.read_until("Name? ", timeout_ms).find("Name? "), std::string::npos) << p->name;
        c.close_output();
        c.send("Ann\n");
        finished r = c.wait(timeout_ms);
        EXPECT_FALSE(r.timed_out) << p->name;
        EXPECT_EQ(r.status, 128 + SIGPIPE) << p->name;
    }
}

// Opcode 3 with no more input: an empty word and the run goes on; input
// that cannot be read at all is reported after the run; a word far beyond
// the buffer keeps its first 254 characters and the next word is intact.
TEST(input_faults, opcode_3_at_the_end_of_input_and_past_the_buffer)
{
    struct {
        const char *name;
        std::string zarvit_program;
        std::string mellox_program;
        std::string typed;
        bool closed;   // standard input not open at all
        std::string zarvit_out, mellox_out;
        std::string message;
        int status;
    } table[] = {
        // zarvit with no input at all is in the process tests.
        {"no input", "", "1a\n2\n32\n32\n1b\n2\n", "", false, "", "a\nb\n", "", 0},
        {"word without line end, then the end", "3\n2\n3\n2\n1!\n2\n", "32\n32\n1!\n2\n", "last",
         false, "last!", "last!\n", "", 0},
        {"a typed word of 32 MiB", "3\n2\n3\n2\n", "32\n32\n", std::string(32 * mib, 'w') + " next\n",
         false, std::string(254, 'w') + "next", std::string(254, 'w') + "next", "", 0},
        {"input closed", "1a\n2\n3\n2\n1b\n2\n", "1a\n2\n32\n1b\n2\n", "", true, "ab", "a\nb\n",
         "standard input: Bad file descriptor", 1},
        // The program file must not take the free descriptor 0 and be read
        // as typed input past its first block.
        {"input closed, program past a block", "3\n2\n" + std::string(70000, '\n') + "1end\n2\n",
         "32\n" + std::string(70000, '\n') + "1end\n2\n", "", true, "end", "end\n",
         "standard input: Bad file descriptor", 1},
    };
    for (const auto &t : table) {
        for (const interp *p : {&zarvit, &mellox}) {
            const std::string &program = p == &zarvit ? t.zarvit_program : t.mellox_program;
            if (program.empty())
                continue;
            tempdir d;
            spawn_opts o = p->setup(d, program);
            o.close_in = t.closed;
            finished r = run(o, t.typed, timeout_ms);
            EXPECT_FALSE(r.timed_out) << p->name << ", " << t.name;
            EXPECT_EQ(r.out, p == &zarvit ? t.zarvit_out : t.mellox_out) << p->name << ", " << t.name;
            EXPECT_EQ(r.err, t.message.empty() ? "" : std::string(p->name) + ": " + t.message + "\n")
                << p->name << ", " << t.name;
            EXPECT_EQ(r.status, t.status) << p->name << ", " << t.name;
        }
    }
}

// Streams handed over non-blocking, as a parent may leave them, are waited
// for: a reader that is slow and a writer that comes late lose nothing.
TEST(nonblocking_streams, are_waited_for)
{
    // Far more output than a pipe holds.
    std::string zlines, mlines, zout, mout;
    for (int k = 0; k < 20000; ++k) {
        zlines += "1" + std::string(60, 'o') + "\n2\n";
        mlines += "1" + std::string(60, 'o') + "\n2\n";
        zout += std::string(60, 'o');
        mout += std::string(60, 'o') + "\n";
    }
    struct {
        const char *name;
        const interp *p;
        std::string program;
        std::string expected;
    } table[] = {
        {"zarvit, slow reader", &zarvit, zlines, zout},
        {"mellox, slow reader", &mellox, mlines, mout},
        {"zarvit, late writer", &zarvit, "1Name? \n2\n3\n2\n", "Name? Ann"},
        {"mellox, late writer", &mellox, "1Name? \n2\n32\n", "Name? \nAnn"},
    };
    for (const auto &t : table) {
        tempdir d;
        spawn_opts o = t.p->setup(d, t.program);
        o.nonblocking = true;
        child c(o);
        // The output waits unread, then the word comes well after the
        // program has started to wait for it.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        c.read_until(t.expected.substr(0, 6), timeout_ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        c.send("Ann\n");
        finished r = c.wait(timeout_ms);
        EXPECT_FALSE(r.timed_out) << t.name;
        EXPECT_EQ(r.err, "") << t.name;
        EXPECT_EQ(r.out.size(), t.expected.size()) << t.name;
        EXPECT_TRUE(r.out == t.expected) << t.name;
        EXPECT_EQ(r.status, 0) << t.name;
    }
}

} // namespace
