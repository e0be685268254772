// Which scanning path the loops take.  Every build has its machine's
// baseline path (SSE2 on x86-64, the plain code elsewhere); x86-64 builds
// also build the loops for AVX2, taken where the processor has it.
// ZARVIT_SIMD names a path instead, so that the tests and the fuzz targets
// can run on each of them on one machine.
#pragma once

// The plain interpreters are a path too: they run every build's programs
// alone when asked, to measure and to check them as the programs run.
enum class scanpath : unsigned char { base, avx2, plain };

struct scanchoice {
    scanpath path;
    bool bad;   // ZARVIT_SIMD names a path this build or processor lacks
};

// What ZARVIT_SIMD's value name (null when unset) makes of the paths, on a
// processor that has AVX2 or not: the fastest one there when name is null
// or empty; "avx2", or the baseline path by its name ("sse2" or
// "portable"), only where they are there; "plain" everywhere.
scanchoice choose_scanpath(const char *name, bool has_avx2);

// Whether this build has AVX2 loops and the processor can run them.
bool avx2_there();

// The choice for this process, made once from its environment.
const scanchoice &scan_choice();

// The name of a path in this build, as ZARVIT_SIMD takes it.
const char *scanpath_name(scanpath path);

// The path of the loop entry a dispatcher called last in this process,
// noted as it calls it.  The output is the same on every path, so this is
// how a test tells that the choice reached the loops.
void note_scanpath(scanpath path);
scanpath scanpath_ran();
