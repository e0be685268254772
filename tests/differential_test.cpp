// The differential check: each fast loop against its plain interpreter and
// the independent model, on seeded random programs (tests/progen.h) and on
// the fuzz targets' seeds, through the fuzz harness's comparison (output,
// output shown at each wait, the failures kept, the report and the exit
// status).  It runs on the scanning path ZARVIT_SIMD names, or the one the
// processor picks.
//
// ZARVIT_DIFF_SEEDS=n runs n seeds in every random-program test instead of
// its default, ZARVIT_DIFF_FIRST=k starts at seed k: a failure names its
// seed, and the two together run it alone.
#include "loop_fuzz.h"
#include "progen.h"

#include "common/console.h"
#include "common/scanpath.h"
#include "fixedpath/loop.h"
#include "fixedpath/plain.h"
#include "interpreter/loop.h"
#include "interpreter/plain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

struct language {
    const char *name;
    runfn fast;
    runfn plain;
    modelfn model;
    lang l;
};

const language zarvit{"zarvit", run_zarvit, run_zarvit_plain, model_zarvit, lang::zarvit};
const language mellox{"mellox", run_mellox, run_mellox_plain, model_mellox, lang::mellox};

std::uint64_t env_number(const char *name, std::uint64_t otherwise)
{
    const char *v = std::getenv(name);
    if (!v || !*v)
        return otherwise;
    char *end;
    std::uint64_t n = std::strtoull(v, &end, 10);
    if (*end) {
        ADD_FAILURE() << name << "=" << v << " is not a number";
        return otherwise;
    }
    return n;
}

// The path the fast loops take here; a path asked for and not there would
// check another one unnoticed.
std::string path_taken()
{
    const scanchoice &c = scan_choice();
    if (c.bad)
        return "";
    return scanpath_name(c.path);
}

// How a run takes its channels.
struct channels {
    const char *name;
    std::size_t read;                  // bytes per program read
    std::vector<std::size_t> reads;    // and a cycle of read sizes under it
    std::vector<std::size_t> writes;   // a cycle of write sizes (0: no cap)
};

// Block edges where whole reads put them, moved by a byte or a few hundred,
// and put just past a segment's edge, so that a block ends in a short chunk.
const channels whole{"whole reads and writes", unlimited, {}, {}};
const channels others[] = {
    {"odd reads, a few bytes a write", unlimited, {65535, 1, 65537, 300}, {1, 3, 2, 7}},
    {"reads that end just past a segment's edge, odd writes", unlimited,
     {3 * 4096 + 5, 4096 + 40, 2 * 4096 + 63, 65536}, {65535, 1, 4097}},
    {"seven bytes a read, whole writes", 7, {}, {}},
    {"reads of a few KiB, writes of a few bytes", unlimited, {4000, 5000, 1000}, {3, 0, 5}},
};

// How the typed input arrives.
struct typing {
    const char *name;
    std::size_t read;
    bool bylines;
};

const typing typings[] = {
    {"a line a read", unlimited, true},
    {"five bytes a read", 5, false},
    {"all at once", unlimited, false},
};

// The program and typed input set up for a run with its channels; the
// model's reading of them is made once and taken by every run.
fuzz_setup setup_of(const std::string &program, const std::string &typed, const typing &ty,
                    modelfn model)
{
    fuzz_setup s;
    s.program = memin{program};
    s.typed = memin{typed, ty.read};
    s.typed.bylines = ty.bylines;
    s.seen = program;
    s.model = model(program, typed, memin_pieces(s.typed, console_inblock));
    return s;
}

void take(fuzz_setup &s, const channels &ch)
{
    s.program.chunk = ch.read;
    s.program.sizes = ch.reads;
    s.out.sizes = ch.writes;
}

// A line of a program as a failure shows it: escaped, and cut in the
// middle when long.
std::string showline(const std::string &line)
{
    std::string e = fuzz_escaped(line);
    return e.size() <= 160 ? e : e.substr(0, 80) + "..." + e.substr(e.size() - 60);
}

// A short prefix of the program, cut after a line end, on which run still
// parts from the model, found by halving over the line ends: it ends near
// the line that goes wrong.  Shown by its length and its last lines.
std::string narrow(runfn run, const std::string &program, const std::string &typed,
                   const typing &ty, const channels &ch, modelfn model)
{
    std::vector<std::size_t> cuts = {0};
    for (std::size_t k = 0; k < program.size(); ++k)
        if (program[k] == '\n')
            cuts.push_back(k + 1);
    if (cuts.back() != program.size())
        cuts.push_back(program.size());
    auto fails = [&](std::size_t n) {
        fuzz_setup s = setup_of(program.substr(0, n), typed, ty, model);
        take(s, ch);
        return !fuzz_compare(run, s).empty();
    };
    if (fails(0))
        return "  it fails on the empty program\n";
    // cuts[lo] passes and cuts[hi] fails.
    std::size_t lo = 0, hi = cuts.size() - 1;
    while (lo + 1 < hi) {
        std::size_t mid = (lo + hi) / 2;
        (fails(cuts[mid]) ? hi : lo) = mid;
    }
    std::size_t stop = cuts[hi], first = cuts[hi >= 3 ? hi - 3 : 0];
    std::string r = "  halving finds a failing prefix of " + std::to_string(stop) + " bytes (" +
                    std::to_string(hi) + " lines); its last lines, from offset " +
                    std::to_string(first) + ":\n";
    for (std::size_t at = first; at < stop;) {
        std::size_t lf = program.find('\n', at);
        std::size_t next = lf == std::string::npos || lf >= stop ? stop : lf + 1;
        r += "    \"" + showline(program.substr(at, next - at)) + "\"\n";
        at = next;
    }
    return r;
}

struct program_kind {
    const char *name;
    const language *lang;
    shape form;
    std::uint64_t seeds;   // by default; each takes a few milliseconds
};

// The generator's seed for seed number n of a kind: every kind and
// language has a stream of its own.
std::uint64_t seed_of(const program_kind &k, std::uint64_t n)
{
    return n * 64 + static_cast<std::uint64_t>(k.form) * 2 + (k.lang->l == lang::mellox);
}

void PrintTo(const program_kind &k, std::ostream *os)
{
    *os << k.name;
}

class random_programs : public testing::TestWithParam<program_kind> {};

TEST_P(random_programs, fast_loop_and_plain_interpreter_agree_with_the_model)
{
    const program_kind &k = GetParam();
    const language &lg = *k.lang;
    const std::string path = path_taken();
    ASSERT_NE(path, "") << "ZARVIT_SIMD is not a scanning path of this build here";
    const std::uint64_t count = env_number("ZARVIT_DIFF_SEEDS", k.seeds);
    const std::uint64_t first = env_number("ZARVIT_DIFF_FIRST", 0);
    int failed = 0;
    std::size_t bytes = 0, output = 0;
    for (std::uint64_t n = first; n < first + count && failed < 3; ++n) {
        const generated g = generate(lg.l, k.form, seed_of(k, n));
        bytes += g.program.size();
        // The ways this seed's runs take their channels.
        rng pick{~seed_of(k, n)};
        const typing &ty = typings[pick.below(std::size(typings))];
        // A byte at a time through a large program is slow and adds
        // nothing: its block edges are everywhere in small ones.
        auto another = [&] {
            for (;;) {
                const channels &c = others[pick.below(std::size(others))];
                if (c.read >= 64 || g.program.size() <= 20000)
                    return &c;
            }
        };
        const channels *other = another();
        const channels *forplain = pick.percent(50) ? &whole : another();
        struct run {
            const char *what;
            runfn fn;
            const channels *ch;
        };
        const run runs[] = {
            {"the fast loop", lg.fast, &whole},
            {"the fast loop", lg.fast, other},
            {"the plain interpreter", lg.plain, forplain},
        };
        fuzz_setup s = setup_of(g.program, g.typed, ty, lg.model);
        output += s.model.out.size();
        if (!s.model.fault.empty()) {
            ++failed;
            ADD_FAILURE() << "seed " << n << " of " << k.name << ": the model: " << s.model.fault;
            continue;
        }
        for (const run &r : runs) {
            take(s, *r.ch);
            std::string d = fuzz_compare(r.fn, s);
            if (d.empty())
                continue;
            ++failed;
            ADD_FAILURE() << "seed " << n << " of " << k.name << ": " << r.what
                          << (r.fn == lg.fast ? " on " + path : "") << ", " << r.ch->name
                          << ", typed input " << ty.name << "\n  program " << g.program.size()
                          << " bytes, typed " << g.typed.size() << " bytes, the model's output "
                          << s.model.out.size() << " bytes\n"
                          << d << narrow(r.fn, g.program, g.typed, ty, *r.ch, lg.model)
                          << "  alone: ZARVIT_DIFF_FIRST=" << n << " ZARVIT_DIFF_SEEDS=1 "
                          << "differential_tests --gtest_filter='*/" << k.name << "'";
            break;
        }
    }
    if (failed == 3)
        ADD_FAILURE() << "stopped after 3 failing seeds";
    RecordProperty("path", path);
    RecordProperty("program_bytes", std::to_string(bytes));
    RecordProperty("output_bytes", std::to_string(output));
}

// Default seed counts keep each test near half a second in a release build.
const program_kind kinds[] = {
    {"zarvit_mixed_lines", &zarvit, shape::mixed_lines, 600},
    {"zarvit_widths_and_caps", &zarvit, shape::widths_and_caps, 300},
    {"zarvit_limits_meeting", &zarvit, shape::limits_meeting, 300},
    {"zarvit_segment_and_block_edges", &zarvit, shape::segment_edges, 60},
    {"zarvit_nul_cr_ctrlz", &zarvit, shape::nul_cr_ctrlz, 150},
    {"zarvit_typed_words", &zarvit, shape::typed_words, 300},
    {"zarvit_large_output", &zarvit, shape::large_output, 15},
    {"zarvit_bare_lines", &zarvit, shape::bare_lines, 150},
    {"mellox_mixed_lines", &mellox, shape::mixed_lines, 400},
    {"mellox_widths_and_caps", &mellox, shape::widths_and_caps, 200},
    {"mellox_limits_meeting", &mellox, shape::limits_meeting, 200},
    {"mellox_segment_and_block_edges", &mellox, shape::segment_edges, 60},
    {"mellox_nul_cr_ctrlz", &mellox, shape::nul_cr_ctrlz, 150},
    {"mellox_typed_words", &mellox, shape::typed_words, 300},
    {"mellox_large_output", &mellox, shape::large_output, 15},
    {"mellox_bare_lines", &mellox, shape::bare_lines, 60},
};

INSTANTIATE_TEST_SUITE_P(seeded, random_programs, testing::ValuesIn(kinds),
                         [](const auto &info) { return std::string(info.param.name); });

// The fuzz targets' checked-in seeds, each with the channels its header
// sets up (reads and writes of any size, ends and failures at any offset).
void PrintTo(const language *l, std::ostream *os)
{
    *os << l->name;
}

class fuzz_corpus : public testing::TestWithParam<const language *> {};

TEST_P(fuzz_corpus, every_seed_agrees_on_the_fast_loop_and_the_plain_interpreter)
{
    const language &lg = *GetParam();
    const std::string path = path_taken();
    ASSERT_NE(path, "") << "ZARVIT_SIMD is not a scanning path of this build here";
    const std::filesystem::path dir = std::filesystem::path(FUZZ_CORPUS) / (std::string("fuzz_") + lg.name);
    std::vector<std::filesystem::path> files;
    for (const auto &e : std::filesystem::directory_iterator(dir))
        files.push_back(e.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty()) << dir << " holds no seeds";
    int failed = 0;
    for (const auto &f : files) {
        std::ifstream in(f, std::ios::binary);
        ASSERT_TRUE(in.is_open()) << f << ": cannot be opened";
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_FALSE(in.bad()) << f << ": cannot be read";
        const auto *data = reinterpret_cast<const std::uint8_t *>(bytes.data());
        const fuzz_setup s = fuzz_prepare(data, bytes.size(), lg.model);
        if (!s.model.fault.empty()) {
            ADD_FAILURE() << f.filename().string() << ": the model: " << s.model.fault;
            continue;
        }
        for (runfn run : {lg.fast, lg.plain}) {
            std::string d = fuzz_compare(run, s);
            if (d.empty())
                continue;
            ADD_FAILURE() << f.filename().string() << ": "
                          << (run == lg.fast ? "the fast loop on " + path : "the plain interpreter")
                          << ", program " << s.seen.size() << " bytes, typed "
                          << s.typed.data.size() << " bytes\n" << d;
            ++failed;
        }
        if (failed >= 5) {
            ADD_FAILURE() << "stopped after 5 failures";
            break;
        }
    }
    RecordProperty("seeds", std::to_string(files.size()));
}

INSTANTIATE_TEST_SUITE_P(replayed, fuzz_corpus, testing::Values(&zarvit, &mellox),
                         [](const auto &info) { return std::string(info.param->name); });

} // namespace
