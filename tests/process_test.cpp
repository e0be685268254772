/*
 * Runs the built zarvit, quipner and mellox programs as real processes and compares their standard
 * output, error text and exit status with exact strings. Most tests lay out a fresh temporary
 * folder with a program file, start the executable there under a chosen argv[0], and check what
 * comes back. run() serves where the input is known beforehand; the tests that talk to a running
 * program or leave its input open use child directly. In the program files a line led by 1 holds
 * text, 2 prints it and 3 waits for a typed word.
 */
#include "proc.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Only a hanging program should use this up; it equals the default limit of run().
constexpr int timeout_ms = 10000;

// Reads in binary so that line ends stay as stored. A file that cannot be opened gives an empty
// string.
std::string slurp(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The current folder as the programs find it, its links resolved.
std::string real(const std::string &path)
{
    // A temporary folder may be reached through a link, while the programs' messages show the
    // resolved path. The path must exist, or canonical throws.
    return fs::canonical(path).string();
}

// A folder holding a link to zarvit named as the program to run.
struct linked : tempdir {
    // Absolute if the folder's path is, so that it still leads to the program after the child has
    // changed its directory.
    std::string link;
    explicit linked(const std::string &name)
    {
        mkdir("bin");
        link = path + "/bin/" + name;
        fs::create_symlink(ZARVIT_EXE, link);
    }
};

TEST(zarvit_process, runs_the_program_named_after_a_link)
{
    linked d("hello");
    d.put("hello.txt", "1hi from a link\n2\n6\n");
    finished r = run({d.link, {"./bin/hello"}, d.path});
    EXPECT_EQ(r.out, "hi from a link\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(zarvit_process, takes_its_name_from_argv0_not_the_file)
{
    tempdir d;
    d.put("greet.txt", "1greetings\n2\n");
    // A decoy: it would be printed if the name came from the executable. The DOS path in argv[0]
    // gives GREET, which finds greet.txt in spite of the letter case.
    d.put("zarvit.txt", "1wrong file\n2\n");
    finished r = run({ZARVIT_EXE, {"C:\\TOOLS\\GREET.EXE"}, d.path});
    EXPECT_EQ(r.out, "greetings");
    EXPECT_EQ(r.status, 0);
}

TEST(zarvit_process, looks_only_in_the_current_directory)
{
    linked d("hello");
    // This file stands next to the link, but the run starts in the empty folder work, and the
    // error must name the path there.
    d.put("bin/hello.txt", "1beside the program\n2\n");
    d.mkdir("work");
    finished r = run({d.link, {d.link}, d.path + "/work"});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "zarvit: " + real(d.path) + "/work/hello.txt: No such file or directory\n");
    EXPECT_EQ(r.status, 1);
}

TEST(zarvit_process, falls_back_to_a_name_in_another_letter_case)
{
    linked d("hello");
    // No hello.txt exists, but two other spellings do, and the one all in capitals must win.
    d.put("HELLO.TXT", "1upper\n2\n");
    d.put("Hello.Txt", "1mixed\n2\n");
    finished r = run({d.link, {"hello"}, d.path});
    EXPECT_EQ(r.out, "upper");
    EXPECT_EQ(r.status, 0);
}

TEST(zarvit_process, reports_a_directory_as_program_file)
{
    tempdir d;
    // A directory can be found by name like a file, so the failure must be told apart from a
    // missing file.
    d.mkdir("hello.txt");
    finished r = run({ZARVIT_EXE, {"hello"}, d.path});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "zarvit: " + real(d.path) + "/hello.txt: Is a directory\n");
    EXPECT_EQ(r.status, 1);
}

// Started under its own name, zarvit looks for zarvit.txt, whatever the
// arguments: the message then says how a program gets a name of its own.
// Under any other name a missing file is only missing.
TEST(zarvit_process, hints_at_the_name_rule_when_started_as_itself)
{
    const std::string hint =
        " (to run NAME.txt, start a link or copy of zarvit named NAME; see the manual)";
    // Each row gives the argv, the file the message must name and the note after it. ZARVIT.EXE
    // shows that letter case does not matter for the hint while the name keeps its own, with
    // ".txt" in small letters; zarvit2 shows that the whole name must match, not just its
    // beginning.
    const struct {
        std::vector<std::string> argv;
        std::string file, note;
    } table[] = {
        {{"zarvit", "--help"}, "zarvit.txt", hint},
        {{"/usr/local/bin/zarvit", "hello.txt"}, "zarvit.txt", hint},
        {{"C:\\TOOLS\\ZARVIT.EXE"}, "ZARVIT.txt", hint},
        {{"./zarvit2"}, "zarvit2.txt", ""},
        {{"greet", "--help"}, "greet.txt", ""},
    };
    for (const auto &t : table) {
        tempdir d;
        finished r = run({ZARVIT_EXE, t.argv, d.path});
        EXPECT_EQ(r.out, "") << t.argv[0];
        EXPECT_EQ(r.err, "zarvit: " + real(d.path) + "/" + t.file + ": No such file or directory" +
                             t.note + "\n")
            << t.argv[0];
        EXPECT_EQ(r.status, 1) << t.argv[0];
    }
}

// The message names the file that would have been opened, as far as the
// name buffer holds its name.
TEST(zarvit_process, refuses_a_name_too_long_for_its_buffer)
{
    // With ".txt" a name of 251 makes 255 characters, one more than the longest that runs. It is
    // still shown whole, while the name of 400 is cut to 254 before ".txt" is added.
    const std::pair<std::size_t, std::string> table[] = {
        {251, std::string(251, 'n') + ".txt"},
        {400, std::string(254, 'n') + ".txt"},
    };
    for (const auto &[length, shown] : table) {
        tempdir d;
        finished r = run({ZARVIT_EXE, {"/bin/" + std::string(length, 'n') + ".exe"}, d.path});
        EXPECT_EQ(r.out, "") << length;
        EXPECT_EQ(r.err, "zarvit: " + real(d.path) + "/" + shown + ": File name too long\n") << length;
        EXPECT_EQ(r.status, 1) << length;
    }
}

// The longest name that leaves room for ".txt" in the name buffer runs.
TEST(zarvit_process, runs_the_longest_name_that_fits)
{
    tempdir d;
    // 250 characters and ".txt" make 254; the ".exe" of argv[0] is dropped first and does not
    // count.
    std::string name(250, 'n');
    d.put(name + ".txt", "1longest\n2\n");
    finished r = run({ZARVIT_EXE, {"/bin/" + name + ".exe"}, d.path});
    EXPECT_EQ(r.out, "longest");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(zarvit_process, no_argv_at_all_is_the_empty_name)
{
    if (emulated())
        GTEST_SKIP() << "the emulator always gives the program an argv[0]";
    tempdir d;
    // An empty name with the ending added is ".txt", so this is the file to be found.
    d.put(".txt", "1nameless\n2\n");
    finished r = run({ZARVIT_EXE, {}, d.path});
    EXPECT_EQ(r.out, "nameless");
    EXPECT_EQ(r.status, 0);
}

TEST(zarvit_process, write_errors_fail_the_run)
{
    tempdir d;
    d.put("hello.txt", "1some text\n2\n6\n");
    spawn_opts full{ZARVIT_EXE, {"hello"}, d.path};
    // /dev/full opens normally but fails each write with "No space left on device", so the error
    // shows up only when the program writes.
    full.out_path = "/dev/full";
    finished r = run(full);
    EXPECT_EQ(r.err, "zarvit: write error: No space left on device\n");
    EXPECT_EQ(r.status, 1);

    spawn_opts closed{ZARVIT_EXE, {"hello"}, d.path};
    // Here descriptor 1 does not exist at all, which gives a different error text but the same
    // status.
    closed.close_out = true;
    r = run(closed);
    EXPECT_EQ(r.err, "zarvit: write error: Bad file descriptor\n");
    EXPECT_EQ(r.status, 1);
}

TEST(zarvit_process, prompt_is_on_the_pipe_before_input_is_sent)
{
    tempdir d;
    d.put("hello.txt", slurp(EXAMPLES_DIR "/hello.txt"));
    child c({ZARVIT_EXE, {"hello"}, d.path});
    // The program must push its prompt out before it waits for input, though standard output is a
    // pipe and not a terminal. If it held the prompt back, read_until would run into its limit and
    // return an empty string.
    EXPECT_EQ(c.read_until("name? ", timeout_ms), "What is your name? ");
    c.send("Ann\n");
    finished r = c.wait(timeout_ms);
    EXPECT_FALSE(r.timed_out);
    // The result holds everything since the start, the prompt already read included.
    EXPECT_EQ(r.out, "What is your name? Hello, Ann!\n");
    EXPECT_EQ(r.status, 0);
}

TEST(zarvit_process, one_typed_line_feeds_two_words)
{
    tempdir d;
    // Two waits with a recorded "+" between them: the first takes alpha, the second must find beta
    // left over from the same line.
    d.put("hello.txt", "3\n2\n1+\n2\n3\n2\n");
    child c({ZARVIT_EXE, {"hello"}, d.path});
    c.send("alpha beta\n");
    // Input stays open: a second wait would hang and time out.
    finished r = c.wait(timeout_ms);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.out, "alpha+beta");
}

TEST(zarvit_process, end_of_input_never_hangs)
{
    tempdir d;
    // Three waits meet an input that is empty and closed; each must give up at once so that the
    // last two lines still run.
    d.put("hello.txt", "3\n3\n3\n1done\n2\n");
    finished r = run({ZARVIT_EXE, {"hello"}, d.path}, "", timeout_ms);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.out, "done");
    EXPECT_EQ(r.status, 0);
}

// A start of quipner: the argv it gets and the exact text it must print.
struct probe_case {
    std::vector<std::string> argv;
    std::string out;
};

TEST(quipner_process, prints_its_path_and_name_without_line_end)
{
    // The name is what follows the last separator, cut at the first dot: A.B.EXE gives A. The last
    // row has percent signs in the path and the name, which must come out as they are and not act
    // as a print format.
    const probe_case table[] = {
        {{"C:\\TOOLS\\QUIPNER.EXE"}, "C:\\TOOLS\\QUIPNER.EXE is now: QUIPNER - OK?"},
        {{"C:\\TOOLS\\A.B.EXE"}, "C:\\TOOLS\\A.B.EXE is now: A - OK?"},
        {{"/usr/bin/quipner", "ignored"}, "/usr/bin/quipner is now: quipner - OK?"},
        {{"C:\\100%\\%s.EXE"}, "C:\\100%\\%s.EXE is now: %s - OK?"},
    };
    for (const auto &c : table) {
        finished r = run({QUIPNER_EXE, c.argv});
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    }
}

TEST(quipner_process, no_argv_at_all_is_the_empty_path_and_name)
{
    if (emulated())
        GTEST_SKIP() << "the emulator always gives the program an argv[0]";
    // With no argv both the path and the name are empty, so only the fixed text between and after
    // them remains.
    finished r = run({QUIPNER_EXE, {}});
    EXPECT_EQ(r.out, " is now:  - OK?");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(quipner_process, write_error_fails)
{
    spawn_opts o{QUIPNER_EXE, {"quipner"}};
    // The short output may fail only when it is flushed, and that failure too must reach the exit
    // status.
    o.out_path = "/dev/full";
    finished r = run(o);
    EXPECT_EQ(r.err, "quipner: write error: No space left on device\n");
    EXPECT_EQ(r.status, 1);
}

TEST(mellox_process, runs_the_file_on_the_mapped_drive)
{
    tempdir d;
    // The folders and the file are in small letters while mellox asks for BORLANDC\BIN\TEST.TXT,
    // so each part of the path must be matched without regard to case.
    d.put("c/borlandc/bin/test.txt", "1from drive c\n2\n");
    // Arguments are ignored, the relative drive is taken from the current directory.
    finished r = run({MELLOX_EXE, {"mellox", "other.txt", "-x"}, d.path, {"MELLOX_DRIVE_C=c"}});
    EXPECT_EQ(r.out, "from drive c\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(mellox_process, reports_both_paths_when_the_file_is_missing)
{
    tempdir d;
    // Only the first folder exists, so the search fails at BIN and the message spells the rest in
    // capitals. The slash that ends the drive's setting must not appear twice.
    d.put("c/BORLANDC/readme", "");
    finished r = run({MELLOX_EXE, {"mellox"}, d.path, {"MELLOX_DRIVE_C=" + d.path + "/c/"}});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "mellox: C:\\BORLANDC\\BIN\\TEST.TXT (" + d.path +
                         "/c/BORLANDC/BIN/TEST.TXT): No such file or directory\n");
    // A relative drive is named below the current folder.
    r = run({MELLOX_EXE, {"mellox"}, d.path, {"MELLOX_DRIVE_C=c/"}});
    // An absolute drive is shown as it was given, hence d.path above; a relative one is joined to
    // the resolved current folder, hence real() here.
    EXPECT_EQ(r.err, "mellox: C:\\BORLANDC\\BIN\\TEST.TXT (" + real(d.path) +
                         "/c/BORLANDC/BIN/TEST.TXT): No such file or directory\n");
    EXPECT_EQ(r.status, 1);
}

// Unset or empty, MELLOX_DRIVE_C gives way to the folder fixed at build
// time (here the shipped example's); an empty one is not the current
// directory, which holds a program of its own.
TEST(mellox_process, uses_the_built_in_drive_when_the_variable_is_unset_or_empty)
{
    // The child starts with a minimal environment, so the first case is truly unset even if the
    // tester's own shell sets the variable.
    for (const std::vector<std::string> &env : {std::vector<std::string>{},
                                                  std::vector<std::string>{"MELLOX_DRIVE_C="}}) {
        tempdir d;
        // If the empty value were taken as a drive, this file would run and its text would appear
        // in place of the prompt.
        d.put("BORLANDC/BIN/TEST.TXT", "1the current directory\n2\n");
        finished r = run({MELLOX_BUILTIN_EXE, {"mellox"}, d.path, env}, "Ann\n");
        const char *how = env.empty() ? "unset" : "empty";
        EXPECT_EQ(r.out, "What is your name? \nAnn!\n") << how;
        EXPECT_EQ(r.err, "") << how;
        EXPECT_EQ(r.status, 0) << how;
    }
}

TEST(mellox_process, runs_the_shipped_example)
{
    // The empty cwd leaves the program in the test's own folder; it finds its file through the
    // drive alone.
    finished r = run({MELLOX_EXE, {"mellox"}, "", {"MELLOX_DRIVE_C=" EXAMPLES_DIR "/drive_c"}}, "Ann\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "What is your name? \nAnn!\n");
}

// A scanning path asked for and not there is refused, not quietly
// replaced: whoever asked meant to test or time that one.
TEST(both_process, refuse_a_scanning_path_they_lack)
{
    // The executable, the name it must put before its message, and the value it must refuse.
    struct refusal {
        const char *exe, *prog, *value;
    };
    // The last row shows that a value in capitals is refused too. Naming the variable here also
    // keeps the suite's own choice out of the child's environment.
    for (const refusal &c : {refusal{ZARVIT_EXE, "zarvit", "avx512"}, refusal{MELLOX_EXE, "mellox", "avx512"},
                             refusal{ZARVIT_EXE, "zarvit", "SSE2"}}) {
        tempdir d;
        // Both programs get a file they could run, so a program that ignored the setting would
        // print "hi" and fail the check for empty output.
        d.put("hello.txt", "1hi\n2\n");
        d.put("c/BORLANDC/BIN/TEST.TXT", "1hi\n2\n");
        finished r = run({c.exe, {"hello"}, d.path, {"MELLOX_DRIVE_C=c", std::string("ZARVIT_SIMD=") + c.value}});
        EXPECT_EQ(r.out, "") << c.prog << " " << c.value;
        EXPECT_EQ(r.err, std::string(c.prog) + ": ZARVIT_SIMD=" + c.value + ": Invalid argument\n")
            << c.value;
        EXPECT_EQ(r.status, 1) << c.prog << " " << c.value;
    }
}

} // namespace
