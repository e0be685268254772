#include "common/dospath.h"
#include "drive.h"
#include "tempdir.h"
#ifndef _WIN32
#include "proc.h"
#endif

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

struct map_case {
    const char *what;
    std::string dos;
    std::string drive;
    bool ok;
    std::string host;
    std::size_t from;
};

void PrintTo(const map_case &c, std::ostream *os)
{
    *os << c.what << ": \"" << c.dos << "\" on \"" << c.drive << '"';
}

class dos_map : public testing::TestWithParam<map_case> {};

TEST_P(dos_map, maps_onto_the_drive_directory)
{
    const map_case &c = GetParam();
    char out[64];
    std::size_t from = 99;
    bool ok = dospath_map(c.dos.c_str(), c.drive.c_str(), out, sizeof out, from);
    ASSERT_EQ(ok, c.ok);
    if (ok) {
        // The table writes the steps with '/'; each host has its own.
        std::string host = c.host;
        for (std::size_t k = c.from; k < host.size(); ++k)
            if (host[k] == '/')
                host[k] = host_dirsep;
        EXPECT_EQ(std::string(out), host);
        EXPECT_EQ(from, c.from);
    }
}

INSTANTIATE_TEST_SUITE_P(
    paths, dos_map,
    testing::Values(
        map_case{"the fixed path on the root drive",
                 "C:\\BORLANDC\\BIN\\TEST.TXT", "/", true, "/BORLANDC/BIN/TEST.TXT", 0},
        map_case{"the fixed path on a drive folder",
                 "C:\\BORLANDC\\BIN\\TEST.TXT", "/srv/c", true, "/srv/c/BORLANDC/BIN/TEST.TXT", 6},
        map_case{"trailing slashes of the drive folder merge",
                 "C:\\A", "/srv/c//", true, "/srv/c/A", 6},
        map_case{"a relative drive folder", "C:\\A", "rel", true, "rel/A", 3},
        map_case{"a lower case drive letter", "c:\\A", "d", true, "d/A", 1},
        map_case{"a drive without a backslash is refused", "C:A", "/", false, "", 0},
        map_case{"a path without a drive is refused", "\\A", "/", false, "", 0},
        map_case{"an empty path is refused", "", "/", false, "", 0},
        map_case{"an empty drive folder is refused", "C:\\A", "", false, "", 0},
        map_case{"a path longer than the output is refused",
                 "C:\\" + std::string(70, 'a'), "/d", false, "", 0},
        // A result that fills the output exactly still fits, on the root
        // drive too (63 characters and the NUL in 64 bytes).
        map_case{"a result that fills the output on the root drive",
                 "C:\\" + std::string(62, 'a'), "/", true, "/" + std::string(62, 'a'), 0},
        map_case{"one past the output on the root drive is refused",
                 "C:\\" + std::string(63, 'a'), "/", false, "", 0},
        map_case{"a result that fills the output on a drive folder",
                 "C:\\" + std::string(60, 'a'), "/d", true, "/d/" + std::string(60, 'a'), 2},
        map_case{"one past the output on a drive folder is refused",
                 "C:\\" + std::string(61, 'a'), "/d", false, "", 0}),
    [](const auto &info) { return testname(info.param.what); });

#ifdef _WIN32
// A Windows drive folder is written with either slash, and drive C itself
// is the default.
INSTANTIATE_TEST_SUITE_P(
    windows_folders, dos_map,
    testing::Values(
        map_case{"the real drive C", "C:\\BORLANDC\\BIN\\TEST.TXT", "C:\\", true,
                 "C:/BORLANDC/BIN/TEST.TXT", 2},
        map_case{"a trailing backslash of the drive folder", "C:\\A", "D:\\dos\\", true,
                 "D:\\dos/A", 6},
        map_case{"trailing separators of both kinds", "C:\\A", "D:/dos/\\", true, "D:/dos/A", 6},
        map_case{"the root of the current drive", "C:\\A", "\\", true, "/A", 0},
        map_case{"a relative drive folder", "C:\\A", "drive_c", true, "drive_c/A", 7}),
    [](const auto &info) { return testname(info.param.what); });
#endif

TEST(dos_map, too_long_is_reported_as_such)
{
    char out[8];
    std::size_t from;
    errno = 0;
    EXPECT_FALSE(dospath_map("C:\\LONGNAME", "/d", out, sizeof out, from));
    EXPECT_EQ(errno, ENAMETOOLONG);
}

#ifndef _WIN32
// The lookup over directory listings, which only POSIX hosts need.
class nocase : public testing::Test {
protected:
    tempdir dir;
    std::string opened(const std::string &rel, std::size_t from)
    {
        std::string p = dir.path + "/" + rel;
        std::size_t start = from == 0 ? 0 : dir.path.size() + from;
        int fd = open_nocase(p.data(), start);
        if (fd < 0)
            return "error " + std::string(std::strerror(errno)) + ": " + p.substr(dir.path.size());
        char buf[64];
        long n = read(fd, buf, sizeof buf);
        close(fd);
        return std::string(buf, n > 0 ? n : 0) + " at " + p.substr(dir.path.size());
    }
};

TEST_F(nocase, finds_names_exact_first_then_in_any_letter_case)
{
    dir.put("borlandc/bin/test.txt", "low");
    dir.put("Exact/file", "exact");
    dir.put("exact/file", "wrong");
    dir.put("many/ABC", "upper");
    dir.put("many/aBc", "mixed");
    dir.put("many/abc.", "other");
    // An exact entry that leads nowhere is still the one meant, whichever
    // way the other letter case sorts.
    dir.put("dangling1/HELLO.TXT", "upper");
    dir.put("dangling2/hello.txt", "lower");
    dir.put("dangling3/X/file", "under");
    for (const char *link : {"dangling1/hello.txt", "dangling2/HELLO.TXT", "dangling3/x"})
        ASSERT_EQ(symlink("nowhere", (dir.path + "/" + link).c_str()), 0) << link;
    struct {
        std::string rel;
        std::string want;
    } table[] = {
        {"BORLANDC/BIN/TEST.TXT", "low at /borlandc/bin/test.txt"},
        {"borlandc/bin/test.txt", "low at /borlandc/bin/test.txt"},
        {"Exact/file", "exact at /Exact/file"},
        {"EXACT/FILE", "exact at /Exact/file"},
        {"many/abc", "upper at /many/ABC"},
        {"BORLANDC/BIN/MISSING.TXT", "error No such file or directory: /borlandc/bin/MISSING.TXT"},
        {"NOPE/BIN/TEST.TXT", "error No such file or directory: /NOPE/BIN/TEST.TXT"},
        {"borlandc/bin/test.txt/x", "error Not a directory: /borlandc/bin/test.txt/x"},
        {"dangling1/hello.txt", "error No such file or directory: /dangling1/hello.txt"},
        {"dangling2/HELLO.TXT", "error No such file or directory: /dangling2/HELLO.TXT"},
        {"dangling3/x/file", "error No such file or directory: /dangling3/x/file"},
    };
    for (const auto &t : table)
        EXPECT_EQ(opened(t.rel, 1), t.want) << t.rel;
}

// A folder that can be searched but not listed: the exact name is tried,
// and the reason the other letter cases could not be is the one reported.
TEST_F(nocase, says_why_a_folder_could_not_be_listed)
{
    dir.put("locked/file", "x");
    ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
    ASSERT_EQ(chmod((dir.path + "/locked").c_str(), 0311), 0);
    // Root may list any folder: look as a user who may not.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
        std::string exact = opened("locked/file", 1), other = opened("locked/FILE", 1);
        _exit(exact == "x at /locked/file" && other == "error Permission denied: /locked/FILE" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    chmod((dir.path + "/locked").c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: could not drop root, 1: wrong lookup";
}

// A listing that fails part way (here every read of it, by a filter on
// the call) is reported by its own reason too.
TEST_F(nocase, says_why_a_listing_failed)
{
    if (emulated())
        GTEST_SKIP() << "the filter on the call would apply to the emulator";
    dir.put("folder/file", "x");
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (!fail_calls(SYS_getdents64, -1, EIO))
            _exit(2);
        std::string exact = opened("folder/file", 1), other = opened("folder/FILE", 1);
        _exit(exact == "x at /folder/file" && other == "error Input/output error: /folder/FILE" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: the kernel refused the filter, 1: wrong lookup";
}

TEST_F(nocase, leaves_the_part_before_from_as_it_is)
{
    dir.put("drive/test.txt", "x");
    // The drive folder is the host's own name: it is not looked up by case.
    std::string p = dir.path + "/DRIVE/TEST.TXT";
    errno = 0;
    EXPECT_LT(open_nocase(p.data(), dir.path.size() + 6), 0);
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(nocase, looks_in_the_current_directory_for_a_bare_name)
{
    dir.put("HELLO.TXT", "hi");
    char cwd[PATH_MAX];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    char name[] = "hello.txt";
    int fd = open_nocase(name, 0);
    ASSERT_EQ(chdir(cwd), 0);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_STREQ(name, "HELLO.TXT");
}

// mellox's built-in drive C is "/" itself, so the first step of its path
// is looked up in the root folder, never in the current one.  The scratch
// folder's real path, in capitals, stands in for the path of a program
// file right under the root.
TEST_F(nocase, looks_in_the_root_for_a_step_right_under_it)
{
    dir.put("test.txt", "root");
    dir.mkdir("empty");
    char real[PATH_MAX];
    ASSERT_TRUE(realpath(dir.path.c_str(), real));
    const std::string lower = std::string(real) + "/test.txt";
    const std::string first = lower.substr(1, lower.find('/', 1) - 1);
    std::string upper = lower, dos = "C:";
    for (char &ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (char ch : upper)
        dos += ch == '/' ? '\\' : ch;
    const std::string upper_first = upper.substr(1, first.size());
    struct stat st;
    if (upper_first == first || lstat(("/" + upper_first).c_str(), &st) == 0)
        GTEST_SKIP() << "the scratch folder is under /" << first << ", which capitals do not make another name";
    // Under qemu-user's -L the root lists as the emulated system's own.
    bool listed = false;
    if (DIR *root = opendir("/")) {
        while (const dirent *e = readdir(root))
            listed = listed || first == e->d_name;
        closedir(root);
    }
    if (!listed)
        GTEST_SKIP() << "the root folder here does not list /" << first;

    char path[PATH_MAX];
    std::size_t from = 99;
    ASSERT_TRUE(dospath_map(dos.c_str(), "/", path, sizeof path, from));
    ASSERT_EQ(std::string(path), upper);
    // The current folder holds nothing of that name.
    char cwd[PATH_MAX];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    ASSERT_EQ(chdir((dir.path + "/empty").c_str()), 0);
    int fd = open_nocase(path, from);
    int err = errno;
    ASSERT_EQ(chdir(cwd), 0);
    ASSERT_GE(fd, 0) << std::strerror(err) << ": " << path;
    char buf[8];
    long n = read(fd, buf, sizeof buf);
    close(fd);
    EXPECT_EQ(std::string(buf, n > 0 ? n : 0), "root");
    EXPECT_EQ(std::string(path), lower);
}

#endif

} // namespace

#ifndef _WIN32
TEST_F(nocase, leaves_a_closed_standard_stream_closed)
{
    dir.put("file", "x");
    std::string p = dir.path + "/file";
    int saved = dup(STDIN_FILENO);
    ASSERT_GE(saved, 0);
    close(STDIN_FILENO);
    int fd = open_nocase(p.data(), dir.path.size());
    bool stdin_closed = fcntl(STDIN_FILENO, F_GETFD) < 0;
    dup2(saved, STDIN_FILENO);
    close(saved);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_GT(fd, STDERR_FILENO);
    EXPECT_TRUE(stdin_closed) << "the program file would be read as typed input";
}
#endif
