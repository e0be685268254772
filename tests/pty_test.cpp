// The console as users meet it: the programs run in a real pseudo-terminal,
// where the terminal edits and echoes the typed line and hands it over only
// when it is ended, and where a prompt must be on the screen before the
// program waits for it.
#include "proc.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <pty.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int timeout_ms = 5000;

// A program started on the slave side of a new pseudo-terminal; the test
// holds the master side, as a terminal emulator does.
class terminal {
public:
    terminal(const std::string &exe, const std::string &argv0, const std::string &cwd,
             std::vector<std::string> env)
    {
        launch l = launch_of(exe, {argv0});
        std::vector<char *> argv;
        for (auto &a : l.argv)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        env.insert(env.begin(), {"PATH=/usr/bin:/bin", "LC_ALL=C"});
        std::vector<char *> envp;
        for (auto &e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        winsize ws{24, 80, 0, 0};
        pid_ = forkpty(&master_, nullptr, nullptr, &ws);
        if (pid_ == 0) {
            if (chdir(cwd.c_str()) != 0)
                _exit(126);
            execve(l.file.c_str(), argv.data(), envp.data());
            _exit(127);
        }
    }
    ~terminal()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0)
            close(master_);
    }
    terminal(const terminal &) = delete;
    terminal &operator=(const terminal &) = delete;

    bool started() const { return pid_ > 0 && master_ >= 0; }
    // The line discipline's settings, as the program's side sees them.
    termios modes() const
    {
        termios t{};
        tcgetattr(master_, &t);
        return t;
    }

    // What the screen has shown once it holds want, or when ms have passed
    // or the program's side has closed.
    const std::string &read_until(const std::string &want, int ms)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (screen_.find(want) == std::string::npos && !closed_) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            end - std::chrono::steady_clock::now()).count();
            if (left <= 0)
                break;
            pump(static_cast<int>(left));
        }
        return screen_;
    }
    // Lets the program run for ms and returns the screen: for showing that
    // something has not happened.
    const std::string &settle(int ms)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            end - std::chrono::steady_clock::now()).count();
            if (left <= 0 || closed_)
                break;
            pump(static_cast<int>(left));
        }
        return screen_;
    }

    void type(const std::string &keys)
    {
        for (char k : keys) {
            // One key at a time, as a person types.
            ASSERT_EQ(write(master_, &k, 1), 1);
            usleep(2000);
        }
    }

    // Reads the screen to the end and returns the exit status; a program
    // still running after ms is killed and reported as -1.
    int wait(int ms)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        int st = 0;
        for (;;) {
            pid_t r = waitpid(pid_, &st, WNOHANG);
            if (r == pid_)
                break;
            if (std::chrono::steady_clock::now() >= end) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
                pid_ = -1;
                return -1;
            }
            pump(20);
        }
        pid_ = -1;
        while (!closed_ && pump(50))
            ;
        return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    }

private:
    // False when nothing came within ms or the slave side is gone (EIO).
    bool pump(int ms)
    {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0)
            return false;
        char buf[4096];
        long r = read(master_, buf, sizeof buf);
        if (r <= 0) {
            if (r == 0 || errno != EINTR)
                closed_ = true;
            return false;
        }
        screen_.append(buf, r);
        return true;
    }

    pid_t pid_ = -1;
    int master_ = -1;
    bool closed_ = false;
    std::string screen_;
};

// Asks for a name, then greets with it: the shape of the shipped example.
const char ask_program[] = "1Name? \n2\n3\n4\n1Hello, \n2\n5\n2\n1!\n2\n6\n";

struct zarvit_in_terminal : ::testing::Test {
    tempdir d;
    void SetUp() override { d.put("ask.txt", ask_program); }
    // The screen before anything is typed must be the prompt alone.
    void expect_prompt(terminal &t)
    {
        ASSERT_TRUE(t.started());
        termios m = t.modes();
        ASSERT_TRUE(m.c_lflag & ICANON) << "the terminal is not in canonical mode";
        ASSERT_TRUE(m.c_lflag & ECHO) << "the terminal does not echo";
        EXPECT_EQ(t.read_until("Name? ", timeout_ms), "Name? ");
    }
};

TEST_F(zarvit_in_terminal, a_line_edited_with_the_erase_key_reaches_the_program_as_shown)
{
    terminal t(ZARVIT_EXE, "ask", d.path, {});
    ASSERT_NO_FATAL_FAILURE(expect_prompt(t));
    const char erase = static_cast<char>(t.modes().c_cc[VERASE]);
    // A slip of the finger, rubbed out, then Enter.
    ASSERT_NO_FATAL_FAILURE(t.type(std::string("Anx") + erase + "n\r"));
    // The terminal echoes the keys and rubs the x out on the screen; the
    // program sees "Ann" only.
    EXPECT_EQ(t.read_until("!\r\n", timeout_ms), "Name? Anx\b \bn\r\nHello, Ann!\r\n");
    EXPECT_EQ(t.wait(timeout_ms), 0);
}

// A terminal hands the program one line per read.  Two words typed on one
// line serve two opcodes 3 without a second wait, and the program waits
// for the line instead of taking an empty word while it is being typed.
TEST_F(zarvit_in_terminal, one_typed_line_serves_two_words)
{
    tempdir two;
    two.put("two.txt", "1Names? \n2\n3\n2\n1+\n2\n3\n2\n1!\n2\n6\n");
    terminal t(ZARVIT_EXE, "two", two.path, {});
    ASSERT_TRUE(t.started());
    EXPECT_EQ(t.read_until("Names? ", timeout_ms), "Names? ");
    ASSERT_NO_FATAL_FAILURE(t.type("Ann"));
    EXPECT_EQ(t.settle(300), "Names? Ann");
    ASSERT_NO_FATAL_FAILURE(t.type(" Bob\r"));
    EXPECT_EQ(t.read_until("!\r\n", timeout_ms), "Names? Ann Bob\r\nAnn+Bob!\r\n");
    EXPECT_EQ(t.wait(timeout_ms), 0);
}

TEST_F(zarvit_in_terminal, end_of_input_typed_at_the_prompt_gives_an_empty_word)
{
    terminal t(ZARVIT_EXE, "ask", d.path, {});
    ASSERT_NO_FATAL_FAILURE(expect_prompt(t));
    ASSERT_NO_FATAL_FAILURE(t.type(std::string(1, static_cast<char>(t.modes().c_cc[VEOF]))));
    EXPECT_EQ(t.read_until("!\r\n", timeout_ms), "Name? Hello, !\r\n");
    EXPECT_EQ(t.wait(timeout_ms), 0);
}

TEST(mellox_in_terminal, the_shipped_example_asks_and_answers)
{
    tempdir d;
    terminal t(MELLOX_EXE, "mellox", d.path, {"MELLOX_DRIVE_C=" EXAMPLES_DIR "/drive_c"});
    ASSERT_TRUE(t.started());
    // mellox prints the staged question with its line end.
    EXPECT_EQ(t.read_until("\r\n", timeout_ms), "What is your name? \r\n");
    ASSERT_NO_FATAL_FAILURE(t.type("Ann\r"));
    EXPECT_EQ(t.read_until("!\r\n", timeout_ms), "What is your name? \r\nAnn\r\nAnn!\r\n");
    EXPECT_EQ(t.wait(timeout_ms), 0);
}

} // namespace
