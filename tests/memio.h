// Memory channels for driving the reader and the console in-process, with
// the ways a real stream misbehaves: short reads and writes of any size, an
// end or an error in the middle of the data with more data after it, a write
// that takes nothing, an error that clears.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

constexpr std::size_t unlimited = static_cast<std::size_t>(-1);

// A byte source.  Reads hand out at most chunk bytes, and the k-th read at
// most sizes[k % sizes.size()] (0 there: no cap), or one line at a time
// when bylines is set, as a terminal does.  The first read at offset stop
// gives 0, or fails with stop_err, and later reads go on with the data
// after it, as a terminal does after Ctrl-D; fail makes the read after the
// data fail with that errno instead of reporting the end.
struct memin {
    explicit memin(std::string d = "", std::size_t c = unlimited)
        : data(std::move(d)), chunk(c) {}
    std::string data;
    std::size_t chunk = unlimited;
    std::vector<std::size_t> sizes;
    bool bylines = false;
    std::size_t stop = unlimited;
    int stop_err = 0;
    int fail = 0;

    std::size_t pos = 0;
    bool stopped = false;
    bool ended = false;                    // a read has given 0 or failed
    int reads = 0;                         // reads that delivered bytes
    int calls_after_end = 0;               // reads asked for once one gave 0 or failed
    const std::string *shown = nullptr;    // output at the moment of each read
    std::string shown_at_first_read;
    std::vector<std::size_t> shown_len;    // output length at each read that delivered bytes
};

// The byte counts that successive reads of request bytes take from m, up to
// its first end: what a reader that stops at the end can see.
std::vector<std::size_t> memin_pieces(const memin &m, std::size_t request);

// The bytes a reader that stops at the first end or failure gets from m.
std::string memin_before_end(const memin &m);

// A byte sink that accepts limit bytes, then fails with err, or takes
// nothing and returns 0 when zero is set.  With clears set it fails only
// once and takes everything after.  Each write takes at most chunk bytes,
// and the k-th at most sizes[k % sizes.size()] (0 there: no cap), as a pipe
// may.
struct memout {
    std::string data;
    std::size_t limit = unlimited;
    std::size_t chunk = unlimited;
    std::vector<std::size_t> sizes;
    int err = 0;
    bool zero = false;
    bool clears = false;

    int writes = 0;
    bool failed = false;
    int calls_after_failure = 0;           // writes asked for once one had failed
};

long memread(void *ctx, char *buf, std::size_t n);
long memwrite(void *ctx, const char *buf, std::size_t n);
