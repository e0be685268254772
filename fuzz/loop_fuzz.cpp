#include "loop_fuzz.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

std::string shown(const std::string &s)
{
    std::string r;
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7f && c != '\\')
            r += static_cast<char>(c);
        else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            r += hex;
        }
    }
    return r;
}

[[noreturn]] void differ(const char *what, const std::string &got, const std::string &want)
{
    std::fprintf(stderr, "%s differs\n  loop:  \"%s\"\n  model: \"%s\"\n", what,
                 shown(got).c_str(), shown(want).c_str());
    std::abort();
}

std::string lengths(const std::vector<std::size_t> &v)
{
    std::string r;
    for (std::size_t n : v)
        r += std::to_string(n) + " ";
    return r;
}

} // namespace

int fuzz_loop(const std::uint8_t *data, std::size_t size, runfn run, modelfn model)
{
    std::uint8_t h[4] = {};
    std::size_t k = 0;
    for (; k < sizeof h && k < size; ++k)
        h[k] = data[k];
    std::string body(reinterpret_cast<const char *>(data) + k, size - k);
    std::size_t sep = body.find("\x1a\x1a");
    std::string program = body.substr(0, sep);
    std::string typed = sep == std::string::npos ? "" : body.substr(sep + 2);

    constexpr std::size_t whole = static_cast<std::size_t>(-1);
    memin p{program, (h[0] & 0x7f) ? (h[0] & 0x7f) : whole};
    p.fail = h[0] & 0x80 ? EIO : 0;
    memin t{typed, (h[1] >> 1) ? (h[1] >> 1) : whole};
    t.bylines = h[1] & 1;
    t.fail = h[3] & 0x80 ? EIO : 0;
    memout out;
    if (h[2]) {
        out.limit = h[2] - 1u;
        out.err = ENOSPC;
    }
    if (h[3] & 0x7f)
        out.chunk = h[3] & 0x7f;

    std::vector<std::size_t> pieces = memin_pieces(t, console_inblock);
    outcome r = drive(run, p, t, out);
    model_outcome m = model(program, typed, pieces);

    if (!m.fault.empty()) {
        std::fprintf(stderr, "model: %s\n", m.fault.c_str());
        std::abort();
    }
    // Output that does not fit is cut where the sink filled up, and the run
    // must know it failed; a run that fits must not think so.
    bool lost = m.out.size() > out.limit;
    if (r.out != (lost ? m.out.substr(0, out.limit) : m.out))
        differ("output", r.out, m.out);
    if (r.werr != (lost ? ENOSPC : 0))
        differ("write error", std::to_string(r.werr), lost ? "ENOSPC" : "0");
    // A failed read ends the program text or the input as its end would,
    // and is kept for the report.  The program is read to its end unless
    // a Ctrl-Z ends it or lost output ended the run; the input only when
    // an opcode 3 met its end while output still worked.
    if (!lost) {
        int want = p.fail && program.find('\x1a') == std::string::npos ? EIO : 0;
        if (r.srcerr != want)
            differ("program read error", std::to_string(r.srcerr), std::to_string(want));
    }
    int want = t.fail && m.ended_at != std::string::npos && m.ended_at <= out.limit ? EIO : 0;
    if (r.rerr != want)
        differ("input read error", std::to_string(r.rerr), std::to_string(want));
    // Everything written is shown before each wait; once output has failed
    // the run must not wait at all.
    std::vector<std::size_t> waits;
    for (std::size_t n : m.shown)
        if (n <= out.limit)
            waits.push_back(n);
    if (t.shown_len != waits)
        differ("output shown at each wait", lengths(t.shown_len), lengths(waits));
    return 0;
}
