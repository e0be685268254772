// The Windows host layer in-process: the console's end of input, the
// program file read unchanged, and opening by name.
#include "common/console.h"
#include "common/dospath.h"
#include "common/host_win.h"
#include "common/hostio.h"
#include "common/textbuf.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <memory>
#include <string>
#include <vector>
#include <windows.h>

namespace {

TEST(console_cut, ends_input_at_the_first_ctrl_z)
{
    struct {
        std::string typed;
        std::size_t kept;
        bool ended;
    } table[] = {
        {"Ann\r\n", 5, false},
        {"\x1a\r\n", 0, true},          // Ctrl-Z then Enter on a line of its own
        {"Ann bob\x1a\r\n", 7, true},   // after words, which still count
        {"a\x1a" "b\x1a\r\n", 1, true}, // what follows the first is not input
        {std::string("a\0b\r\n", 5), 5, false},
    };
    for (const auto &t : table) {
        bool ended = false;
        EXPECT_EQ(console_cut(t.typed.data(), t.typed.size(), ended), t.kept) << t.typed;
        EXPECT_EQ(ended, t.ended) << t.typed;
    }
}

// Keys typed at a real console, read by the programs' own console through
// the host's fdread: the words before Ctrl-Z count, and nothing is read
// after it, although more was typed.  It needs a console, which a test run
// from a terminal has; ZARVIT_NEED_CONSOLE makes its absence a failure.
TEST(windows_console, ctrl_z_ends_typed_input)
{
    HANDLE in = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (in == INVALID_HANDLE_VALUE) {
        if (std::getenv("ZARVIT_NEED_CONSOLE"))
            FAIL() << "no console";
        GTEST_SKIP() << "no console: the test runs under a terminal";
    }
    std::vector<INPUT_RECORD> keys;
    for (char ch : std::string("Ann bob\x1a\rmore\r")) {
        for (BOOL down : {TRUE, FALSE}) {
            INPUT_RECORD k{};
            k.EventType = KEY_EVENT;
            k.Event.KeyEvent.bKeyDown = down;
            k.Event.KeyEvent.wRepeatCount = 1;
            k.Event.KeyEvent.wVirtualKeyCode = ch == '\r' ? VK_RETURN : 0;
            k.Event.KeyEvent.uChar.AsciiChar = ch;
            k.Event.KeyEvent.dwControlKeyState = ch == '\x1a' ? LEFT_CTRL_PRESSED : 0;
            keys.push_back(k);
        }
    }
    DWORD written = 0;
    ASSERT_TRUE(WriteConsoleInputA(in, keys.data(), static_cast<DWORD>(keys.size()), &written));
    ASSERT_EQ(written, keys.size());

    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(in), _O_RDONLY | _O_BINARY);
    ASSERT_GE(fd, 0);
    auto con = std::make_unique<console>();
    int out = -1;
    con_init(*con, fdread, &fd, fdwrite, &out);
    textbuf word;
    std::vector<std::string> words;
    for (int k = 0; k < 3; ++k) {
        con_readword(*con, word);
        words.push_back(word);
    }
    EXPECT_EQ(words, (std::vector<std::string>{"Ann", "bob", ""}));
    EXPECT_EQ(con->rerr, 0);
    // The line typed after Ctrl-Z is still there, unread.
    char rest[16];
    EXPECT_EQ(_read(fd, rest, sizeof rest), 6);
    _close(fd);
}

class winfile : public testing::Test {
protected:
    tempdir dir;
    std::string path(const std::string &rel) const { return dir.path + "\\" + rel; }
};

// Text mode would drop the CR, take the LF for CR LF and stop at Ctrl-Z;
// the reader of the program file does those itself, on every host alike.
TEST_F(winfile, reads_the_program_file_unchanged)
{
    const std::string bytes("1a\r\n2\x1a\r\n\0\xff" "6", 11);
    dir.put("prog.txt", bytes);
    std::string p = path("prog.txt");
    int fd = open_nocase(p.data(), 0);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    std::string got;
    char buf[4];
    long r;
    while ((r = fdread(&fd, buf, sizeof buf)) > 0)
        got.append(buf, r);
    fdclose(fd);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(got, bytes);
}

TEST_F(winfile, opens_by_name_in_any_letter_case)
{
    dir.put("BORLANDC\\BIN\\TEST.TXT", "x");
    dir.mkdir("folder");
    struct {
        std::string rel;
        int err;   // 0: opens
    } table[] = {
        {"BORLANDC\\BIN\\TEST.TXT", 0},
        {"borlandc\\bin\\test.txt", 0},
        {"BorlandC/Bin/Test.Txt", 0},
        {"BORLANDC\\BIN\\MISSING.TXT", ENOENT},
        {"NOPE\\TEST.TXT", ENOENT},
        {"folder", EACCES},
    };
    for (const auto &t : table) {
        std::string p = path(t.rel);
        const std::string given = p;
        errno = 0;
        int fd = open_nocase(p.data(), dir.path.size());
        if (t.err == 0) {
            EXPECT_GT(fd, 2) << t.rel;
            if (fd >= 0)
                fdclose(fd);
        } else {
            EXPECT_LT(fd, 0) << t.rel;
            EXPECT_EQ(errno, t.err) << t.rel << ": " << std::strerror(errno);
        }
        EXPECT_EQ(p, given) << "the path in a message is the one tried";
    }
}

TEST_F(winfile, leaves_a_closed_standard_stream_closed)
{
    dir.put("file", "x");
    std::string p = path("file");
    int saved = _dup(0);
    ASSERT_GE(saved, 0);
    _close(0);
    int fd = open_nocase(p.data(), 0);
    bool stdin_closed = _get_osfhandle(0) == -1;
    _dup2(saved, 0);
    _close(saved);
    ASSERT_GE(fd, 0);
    fdclose(fd);
    EXPECT_GT(fd, 2);
    EXPECT_TRUE(stdin_closed) << "the program file would be read as typed input";
}

} // namespace
