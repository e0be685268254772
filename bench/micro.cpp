// The interpreter loops over program text in memory: what bench/run
// measures, without process start, the page cache or the kernel's copy.
#include "fixedpath/loop.h"
#include "interpreter/loop.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr std::size_t workload_size = 8 << 20;

struct source {
    const std::string *text;
    std::size_t pos;
};

long textread(void *ctx, char *buf, std::size_t n)
{
    source &s = *static_cast<source *>(ctx);
    // At the end of the text n becomes 0, which dostext_fill takes as the end of the file.
    n = std::min(n, s.text->size() - s.pos);
    std::memcpy(buf, s.text->data() + s.pos, n);
    s.pos += n;
    return static_cast<long>(n);
}

long noinput(void *, char *, std::size_t)
{
    // Zero means end of input, so con_readword yields an empty word.
    return 0;
}

long discard(void *, const char *, std::size_t n)
{
    // Claims every byte as written: a return of 0 would make writeall record EIO.
    return static_cast<long>(n);
}

// Lines as bench/run makes them, to about workload_size bytes.
std::string workload(const char *kind)
{
    std::mt19937 rng(1);
    const std::string words = "abc def 123 ghi 45 jkl mno 6789 pqr stu 0 vwx yz ";
    std::string s;
    while (s.size() < workload_size) {
        if (!std::strcmp(kind, "long")) {
            s.append(1, '#').append(199, static_cast<char>('a' + rng() % 26));
        } else if (!std::strcmp(kind, "print")) {
            s.append(1, '1').append(78, 'p').append("\n2");
        } else {
            // Of 100 draws about 40 start a line with #, 20 with 1, 15 with 2, 10 with 6 and 10
            // with 4 or 5; 5 leave it empty.
            unsigned r = rng() % 100;
            if (r < 60)
                s.append(1, r < 40 ? '#' : '1').append(words, rng() % 20, 2 + rng() % 30);
            else if (r < 95)
                s.append(1, r < 75 ? '2' : r < 85 ? '6' : rng() % 2 ? '4' : '5');
        }
        s.append(1, '\n');
    }
    return s;
}

void run(benchmark::State &state, void (*run)(dostext &, console &), const char *kind)
{
    const std::string text = workload(kind);
    auto src = std::make_unique<dostext>();
    auto con = std::make_unique<console>();
    for (auto _ : state) {
        source s{&text, 0};
        // Clears the end state the last pass left, without which this one would read nothing.
        dostext_init(*src, textread, &s);
        con_init(*con, noinput, nullptr, discard, nullptr);
        run(*src, *con);
        // Up to 64 KiB may still be queued; flushing here counts its cost in the pass.
        con_flush(*con);
    }
    state.SetBytesProcessed(static_cast<long>(state.iterations() * text.size()));
}

} // namespace

BENCHMARK_CAPTURE(run, zarvit_long, run_zarvit, "long");
BENCHMARK_CAPTURE(run, zarvit_mixed, run_zarvit, "mixed");
BENCHMARK_CAPTURE(run, zarvit_print, run_zarvit, "print");
BENCHMARK_CAPTURE(run, mellox_mixed, run_mellox, "mixed");

BENCHMARK_MAIN();
