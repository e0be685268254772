#include "common/appname.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct name_case {
    std::string path;
    std::string name;
};

void PrintTo(const name_case &c, std::ostream *os)
{
    *os << c.path.substr(0, 40);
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
        name_case{"C:\\TOOLS\\ZARVIT.EXE", "ZARVIT"},
        name_case{"ZARVIT.EXE", "ZARVIT"},
        name_case{"C:\\TOOLS\\A.B.EXE", "A"},
        name_case{"C:\\TOOLS.OLD\\ZARVIT", "ZARVIT"},
        name_case{"C:\\TOOLS\\.HIDDEN.EXE", ".HIDDEN.EXE"},
        name_case{"C:\\TOOLS\\", ""},
        name_case{"", ""},
        name_case{"C:ZARVIT.EXE", "C:ZARVIT"},
        // The host's slash ends the name as the backslash does.
        name_case{"C:/tools/zarvit.exe", "zarvit"},
        name_case{"/usr/bin/zarvit", "zarvit"},
        name_case{"./hello", "hello"},
        name_case{"hello", "hello"},
        name_case{"/usr/bin/", ""},
        name_case{"dir.d/sub\\x.y.z", "x"},
        name_case{"/opt/.hidden", ".hidden"},
        name_case{"/opt/a%s%n.exe", "a%s%n"},
        // A component longer than the name buffer keeps its first 254.
        name_case{"/d/" + std::string(300, 'n') + ".exe", std::string(254, 'n')},
        name_case{"/d/" + std::string(250, 'n') + ".exe", std::string(250, 'n')},
        name_case{std::string(254, 'n') + ".exe", std::string(254, 'n')}));

TEST(name_rule, leaves_room_for_the_extension)
{
    char *name = GetAppName(("/d/" + std::string(250, 'n')).c_str());
    std::strcat(name, ".txt");
    EXPECT_EQ(std::string(name), std::string(250, 'n') + ".txt");
}

} // namespace
