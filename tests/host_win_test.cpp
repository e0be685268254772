// The Windows host layer in-process: the console's end of input, the
// program file read unchanged, and opening by name.
#include "common/dospath.h"
#include "common/host_win.h"
#include "common/hostio.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <io.h>
#include <string>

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
