// Memory channels for driving the reader and the console in-process.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// A byte source.  Reads hand out at most chunk bytes, or one line at a time
// when bylines is set, as a terminal does; fail makes the read after the
// data fail with that errno instead of reporting the end.
struct memin {
    explicit memin(std::string d = "", std::size_t c = static_cast<std::size_t>(-1))
        : data(std::move(d)), chunk(c) {}
    std::string data;
    std::size_t chunk = static_cast<std::size_t>(-1);
    bool bylines = false;
    int fail = 0;
    std::size_t pos = 0;
    int reads = 0;                         // reads that delivered bytes
    const std::string *shown = nullptr;    // output at the moment of each read
    std::string shown_at_first_read;
    std::vector<std::size_t> shown_len;    // output length at each read that delivered bytes
};

// The byte counts that successive reads of request bytes take from m.
std::vector<std::size_t> memin_pieces(const memin &m, std::size_t request);

// A byte sink that accepts limit bytes, then fails with err; each write
// takes at most chunk bytes, as a pipe may.
struct memout {
    std::string data;
    std::size_t limit = static_cast<std::size_t>(-1);
    std::size_t chunk = static_cast<std::size_t>(-1);
    int err = 0;
    int writes = 0;
};

long memread(void *ctx, char *buf, std::size_t n);
long memwrite(void *ctx, const char *buf, std::size_t n);
