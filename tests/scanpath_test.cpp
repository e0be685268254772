#include "common/bytemask.h"
#include "common/scanpath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

struct choice_case {
    const char *name;
    const char *value;   // ZARVIT_SIMD, or null for unset
    bool has_avx2;       // what the processor says
    scanpath path;
    bool bad;
};

#if defined(ZARVIT_MASK_AVX2)
// x86-64: SSE2 always, AVX2 where the processor has it.
const choice_case choices[] = {
    {"unset_takes_avx2_where_it_is_there", nullptr, true, scanpath::avx2, false},
    {"unset_takes_sse2_elsewhere", nullptr, false, scanpath::base, false},
    {"empty_is_unset", "", true, scanpath::avx2, false},
    {"sse2_is_always_there", "sse2", true, scanpath::base, false},
    {"avx2_where_it_is_there", "avx2", true, scanpath::avx2, false},
    {"avx2_where_it_is_not_is_refused", "avx2", false, scanpath::base, true},
    {"the_other_builds_path_is_refused", "portable", true, scanpath::base, true},
    {"names_are_exact", "AVX2", true, scanpath::base, true},
    {"no_more_than_the_name", "avx2 ", true, scanpath::base, true},
};
#else
// Elsewhere the one path of the build, whatever the processor says.
const choice_case choices[] = {
    {"unset_takes_the_one_path", nullptr, true, scanpath::base, false},
    {"empty_is_unset", "", false, scanpath::base, false},
    {"the_one_path_by_its_name", mask_isa_name, false, scanpath::base, false},
    {"avx2_is_refused", "avx2", true, scanpath::base, true},
    {"unknown_is_refused", "neon", true, scanpath::base, true},
};
#endif

class scan_choice_of : public testing::TestWithParam<choice_case> {};

TEST_P(scan_choice_of, the_variable_and_the_processor)
{
    const choice_case &c = GetParam();
    scanchoice got = choose_scanpath(c.value, c.has_avx2);
    EXPECT_EQ(got.bad, c.bad);
    if (!c.bad) {
        EXPECT_EQ(got.path, c.path);
    }
}

INSTANTIATE_TEST_SUITE_P(cases, scan_choice_of, testing::ValuesIn(choices),
                         [](const auto &info) { return std::string(info.param.name); });

// The suite runs on the path ZARVIT_SIMD names (CI runs it on each): the
// loops here take that one, or the suite would test another.
TEST(scan_choice, this_process_takes_the_path_it_was_told)
{
    const char *asked = std::getenv("ZARVIT_SIMD");
    const scanchoice &c = scan_choice();
    ASSERT_FALSE(c.bad) << "ZARVIT_SIMD=" << asked << " is not a path of this build here";
    if (asked && *asked) {
        EXPECT_STREQ(scanpath_name(c.path), asked);
    } else {
        EXPECT_EQ(c.path, avx2_there() ? scanpath::avx2 : scanpath::base);
    }
}

} // namespace
