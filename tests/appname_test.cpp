/*
 * Runs GetAppName over a table of paths and compares the returned text with the name expected, up
 * to its NUL. The calls share one writable buffer, so the tests also call again after a longer
 * name, append an extension to the result, and fill the buffer before the next call.
 */
#include "common/appname.h"
#include "drive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct name_case {
    const char *what;
    std::string path;
    std::string name;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// name_case. The path is cut to 40 characters because some cases run past 250.
void PrintTo(const name_case &c, std::ostream *os)
{
    *os << c.what << ": \"" << c.path.substr(0, 40) << '"';
}

class name_rule : public testing::TestWithParam<name_case> {};

TEST_P(name_rule, gives_the_bare_name)
{
    const name_case &c = GetParam();
    EXPECT_EQ(GetAppName(c.path.c_str()), c.name) << "path " << c.path;
    // The name lives in one buffer for every call: a longer name before it
    // must leave nothing behind.
    GetAppName(("/d/" + std::string(300, 'L')).c_str());
    EXPECT_EQ(GetAppName(c.path.c_str()), c.name) << "path " << c.path << " after a longer one";
}

INSTANTIATE_TEST_SUITE_P(
    paths, name_rule,
    testing::Values(
        name_case{"a DOS path loses its folder and extension", "C:\\TOOLS\\ZARVIT.EXE", "ZARVIT"},
        name_case{"a bare file name loses its extension", "ZARVIT.EXE", "ZARVIT"},
        name_case{"the name is cut at its first dot", "C:\\TOOLS\\A.B.EXE", "A"},
        name_case{"a dot in a folder is not a cut", "C:\\TOOLS.OLD\\ZARVIT", "ZARVIT"},
        name_case{"a leading dot keeps the name whole", "C:\\TOOLS\\.HIDDEN.EXE", ".HIDDEN.EXE"},
        name_case{"a trailing backslash gives an empty name", "C:\\TOOLS\\", ""},
        name_case{"an empty path gives an empty name", "", ""},
        name_case{"a drive without a backslash stays in the name", "C:ZARVIT.EXE", "C:ZARVIT"},
        // The host's slash ends the name as the backslash does.
        name_case{"the slash ends a folder as the backslash does", "C:/tools/zarvit.exe", "zarvit"},
        name_case{"a host path", "/usr/bin/zarvit", "zarvit"},
        name_case{"a path from the current directory", "./hello", "hello"},
        name_case{"a bare name stays as it is", "hello", "hello"},
        name_case{"a trailing slash gives an empty name", "/usr/bin/", ""},
        name_case{"the last of mixed separators counts", "dir.d/sub\\x.y.z", "x"},
        name_case{"a hidden host file keeps its name whole", "/opt/.hidden", ".hidden"},
        name_case{"percent signs are plain text", "/opt/a%s%n.exe", "a%s%n"},
        // A component longer than the name buffer keeps its first 254.
        name_case{"a long component keeps its first 254",
                  "/d/" + std::string(300, 'n') + ".exe", std::string(254, 'n')},
        name_case{"a component of 250 is kept whole",
                  "/d/" + std::string(250, 'n') + ".exe", std::string(250, 'n')},
        name_case{"a bare name of 254 is kept whole",
                  std::string(254, 'n') + ".exe", std::string(254, 'n')}),
    [](const auto &info) { return testname(info.param.what); });

TEST(name_rule, leaves_room_for_the_extension)
{
    // The 250 characters and the 4 of ".txt" make 254, and the NUL brings that to 255 bytes.
    char *name = GetAppName(("/d/" + std::string(250, 'n')).c_str());
    std::strcat(name, ".txt");
    EXPECT_EQ(std::string(name), std::string(250, 'n') + ".txt");
}

// The caller owns the whole name buffer and may have filled it: the next
// name still ends where it should, the longest one too.
TEST(name_rule, a_buffer_the_caller_filled_is_cleared)
{
    const std::pair<std::string, std::string> table[] = {
        {"/d/" + std::string(254, 'n') + ".exe", std::string(254, 'n')},
        {"/d/" + std::string(300, 'n'), std::string(254, 'n')},
        {"/d/abc.exe", "abc"},
    };
    for (const auto &[path, want] : table) {
        // This call only fetches the buffer's address; its name is overwritten at once.
        char *name = GetAppName("/d/x");
        // No NUL is left in these 255 bytes. A name of 254 characters needs its own at index 254,
        // the last byte filled here, so a terminator that was not written again would show.
        std::memset(name, 'X', 255);
        name = GetAppName(path.c_str());
        // The search for the NUL stops after 255 bytes, so a name left without one fails the
        // comparison as 255 characters instead of being read further.
        EXPECT_EQ(std::string(name, strnlen(name, 255)), want) << path.substr(0, 12);
    }
}

} // namespace
