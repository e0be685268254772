#include "common/bytemask.h"
#include "common/scanpath.h"
#include "drive.h"
#include "fixedpath/loop.h"
#include "interpreter/loop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#if defined(ZARVIT_MASK_AVX2)
#include <cpuid.h>
#endif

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
    {"plain_with_avx2", "plain", true, scanpath::plain, false},
    {"plain_without_avx2", "plain", false, scanpath::plain, false},
};
#else
// Elsewhere the one path of the build, whatever the processor says.
const choice_case choices[] = {
    {"unset_takes_the_one_path", nullptr, true, scanpath::base, false},
    {"empty_is_unset", "", false, scanpath::base, false},
    {"the_one_path_by_its_name", mask_isa_name, false, scanpath::base, false},
    {"avx2_is_refused", "avx2", true, scanpath::base, true},
    {"unknown_is_refused", "neon", true, scanpath::base, true},
    {"plain_is_always_there", "plain", false, scanpath::plain, false},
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

#if defined(ZARVIT_MASK_AVX2)
// What the processor says, asked here apart from the programs' own check:
// AVX2 and the bit instructions that come with it, with the system saving
// the AVX registers.  Under an emulated processor this is the emulated one.
bool processor_has_avx2()
{
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return false;
    const unsigned popcnt = 1u << 23, osxsave = 1u << 27, avx = 1u << 28;
    if ((c & (popcnt | osxsave | avx)) != (popcnt | osxsave | avx))
        return false;
    unsigned lo, hi;
    __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    const unsigned sse_and_avx_state = 6;
    if ((lo & sse_and_avx_state) != sse_and_avx_state)
        return false;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d))
        return false;
    const unsigned bmi1 = 1u << 3, avx2 = 1u << 5, bmi2 = 1u << 8;
    return (b & (bmi1 | avx2 | bmi2)) == (bmi1 | avx2 | bmi2);
}

TEST(scan_choice, the_programs_see_the_processor_as_it_is)
{
    EXPECT_EQ(avx2_there(), processor_has_avx2());
}
#endif

// The path this run of the suite must take: the one ZARVIT_SIMD names,
// else AVX2 where the build has it and the processor says it has it.
scanpath path_to_take()
{
    const char *asked = std::getenv("ZARVIT_SIMD");
    if (asked && *asked)
        return std::strcmp(asked, "avx2") == 0    ? scanpath::avx2
               : std::strcmp(asked, "plain") == 0 ? scanpath::plain
                                                  : scanpath::base;
#if defined(ZARVIT_MASK_AVX2)
    return processor_has_avx2() ? scanpath::avx2 : scanpath::base;
#else
    return scanpath::base;
#endif
}

// Each loop's dispatcher calls the entry of that path: AVX2 by default on a
// processor that has it, the baseline with ZARVIT_SIMD=sse2 or on one that
// has not.  The output is the same either way; the note says which ran.
TEST(scan_choice, each_loop_runs_on_the_path_to_take)
{
    const struct {
        const char *name;
        runfn run;
        std::string out;
    } loops[] = {{"zarvit", run_zarvit, "ab"}, {"mellox", run_mellox, "ab\n"}};
    const scanpath want = path_to_take();
    const scanpath other = want == scanpath::avx2 ? scanpath::base : scanpath::avx2;
    for (const auto &l : loops) {
        // The other path first: a dispatcher that notes nothing is seen.
        note_scanpath(other);
        outcome r = drive(l.run, "1ab\n2\n", "");
        EXPECT_EQ(r.out, l.out) << l.name;
        EXPECT_STREQ(scanpath_name(scanpath_ran()), scanpath_name(want)) << l.name;
    }
}

} // namespace
