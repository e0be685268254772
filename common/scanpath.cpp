#include "common/scanpath.h"

#include "common/bytemask.h"

#include <cstdlib>
#include <cstring>

bool avx2_there()
{
#if defined(ZARVIT_MASK_AVX2)
    // The check also asks whether the system saves the AVX registers.  The
    // AVX2 loops are built for the bit instructions that come with AVX2 too
    // (common/bytemask.h).
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
           __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
#else
    return false;
#endif
}

scanchoice choose_scanpath(const char *name, bool has_avx2)
{
#if !defined(ZARVIT_MASK_AVX2)
    has_avx2 = false;
#endif
    if (!name || !*name)
        return {has_avx2 ? scanpath::avx2 : scanpath::base, false};
    if (std::strcmp(name, scanpath_name(scanpath::base)) == 0)
        return {scanpath::base, false};
    if (has_avx2 && std::strcmp(name, scanpath_name(scanpath::avx2)) == 0)
        return {scanpath::avx2, false};
    if (std::strcmp(name, scanpath_name(scanpath::plain)) == 0)
        return {scanpath::plain, false};
    return {scanpath::base, true};
}

// Made as the program starts, before anything runs a loop: a static
// inside scan_choice would need a guard, and the guard brings the C++
// runtime's exception support into every program.
static const scanchoice chosen = choose_scanpath(std::getenv("ZARVIT_SIMD"), avx2_there());

const scanchoice &scan_choice()
{
    return chosen;
}

const char *scanpath_name(scanpath path)
{
    return path == scanpath::avx2 ? "avx2" : path == scanpath::plain ? "plain" : mask_isa_name;
}

static scanpath ran = scanpath::base;

void note_scanpath(scanpath path)
{
    ran = path;
}

scanpath scanpath_ran()
{
    return ran;
}
