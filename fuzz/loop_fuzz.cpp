#include "loop_fuzz.h"

#include "common/scanpath.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t program_cap = std::size_t{512} << 10;
constexpr std::size_t typed_cap = std::size_t{128} << 10;
constexpr std::size_t block = 64 * 1024;

// Long texts are shown by their first difference.
std::string differ(const char *what, const std::string &got, const std::string &want)
{
    std::size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at])
        ++at;
    std::size_t from = at > 40 ? at - 40 : 0;
    char head[160];
    std::snprintf(head, sizeof head, "%s differs at %zu (lengths %zu and %zu)\n", what, at,
                  got.size(), want.size());
    return head + ("  loop:  \"" + fuzz_escaped(got.substr(from, 200)) + "\"\n  model: \"" +
                   fuzz_escaped(want.substr(from, 200)) + "\"\n");
}

// Lists of many numbers are shown by their first difference too.
std::string differ(const char *what, const std::vector<std::size_t> &got,
                   const std::vector<std::size_t> &want)
{
    std::size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at])
        ++at;
    auto some = [at](const std::vector<std::size_t> &v) {
        std::string r = at > 0 ? "... " : "";
        for (std::size_t k = at; k < v.size() && k < at + 5; ++k)
            r += std::to_string(v[k]) + " ";
        return r + (v.size() > at + 5 ? "..." : "");
    };
    return std::string(what) + " differs at entry " + std::to_string(at) + " (counts " +
           std::to_string(got.size()) + " and " + std::to_string(want.size()) + ")\n  loop:  " +
           some(got) + "\n  model: " + some(want) + "\n";
}

unsigned le(const std::uint8_t *p, int n)
{
    unsigned v = 0;
    for (int k = n - 1; k >= 0; --k)
        v = v << 8 | p[k];
    return v;
}

int errno_of(unsigned bits)
{
    static const int table[] = {EIO, ENOSPC, EBADF, EACCES};
    return table[bits & 3];
}

// Sets up one input stream from its size, flags and offset fields.
void stream(memin &m, unsigned kind, unsigned err, bool failend, unsigned k)
{
    if (kind == 1 || kind == 2) {
        m.stop = k % (m.data.size() + 1);
        m.stop_err = kind == 2 ? errno_of(err) : 0;
    }
    if (failend)
        m.fail = errno_of(err);
}

// The errno a reader that stops at its first end must keep: the stop's,
// or the failure after the data.
int end_error(const memin &m)
{
    return m.stop <= m.data.size() ? m.stop_err : m.fail;
}

std::string message(const char *what, int err)
{
    return std::string(drive_prog) + ": " + what + ": " + std::strerror(err) + "\n";
}

} // namespace

std::string fuzz_escaped(const std::string &s)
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

void fuzz_expand(const std::uint8_t *body, std::size_t size, std::string &program,
                 std::string &typed)
{
    std::string *out = &program;
    std::size_t cap = program_cap;
    std::size_t mark = std::string::npos;
    auto put = [&](const char *s, std::size_t n) {
        out->append(s, std::min(n, cap - std::min(cap, out->size())));
    };
    for (std::size_t k = 0; k < size; ++k) {
        if (body[k] != 0xff) {
            put(reinterpret_cast<const char *>(body + k), 1);
            continue;
        }
        if (k + 1 == size)
            break;
        unsigned char op = body[++k];
        if (op == 0xff) {
            put("\xff", 1);
        } else if (op == '[') {
            mark = out->size();
        } else if (op == ']') {
            if (k + 2 >= size)
                break;
            unsigned n = le(body + k + 1, 2);
            k += 2;
            std::size_t from = mark;
            if (from == std::string::npos || from > out->size()) {
                // The last line: back from the end past its line end.
                std::size_t end = out->size();
                if (end > 0 && (*out)[end - 1] == '\n')
                    --end;
                std::size_t lf = end == 0 ? std::string::npos : out->rfind('\n', end - 1);
                from = lf == std::string::npos ? 0 : lf + 1;
            }
            const std::string part = out->substr(from);
            for (unsigned r = 0; r < n && !part.empty() && out->size() < cap; ++r)
                put(part.data(), part.size());
        } else if (op == 'p') {
            if (k + 3 >= size)
                break;
            std::size_t at = le(body + k + 1, 2);
            char c = static_cast<char>(body[k + 3]);
            k += 3;
            std::size_t n = (at + block - out->size() % block) % block;
            put(std::string(n, c).data(), n);
        } else if (op == '|' && out == &program) {
            out = &typed;
            cap = typed_cap;
            mark = std::string::npos;
        } else {
            put("\xff", 1);
            put(reinterpret_cast<const char *>(&op), 1);
        }
    }
}

fuzz_setup fuzz_prepare(const std::uint8_t *data, std::size_t size, modelfn model)
{
    std::uint8_t h[fuzz_header] = {};
    std::size_t k = 0;
    for (; k < sizeof h && k < size; ++k)
        h[k] = data[k];
    std::string program, typed;
    fuzz_expand(data + k, size - k, program, typed);

    fuzz_setup s;
    memin &p = s.program, &t = s.typed;
    p.data = std::move(program);
    p.sizes = {le(h, 2), le(h + 2, 2)};
    stream(p, h[4] & 3, h[4] >> 2, h[4] & 0x10, le(h + 5, 3));
    t.data = std::move(typed);
    t.chunk = le(h + 8, 2) ? le(h + 8, 2) : unlimited;
    t.bylines = h[10] & 1;
    stream(t, h[10] >> 1 & 3, h[10] >> 3, h[10] & 0x20, le(h + 11, 3));
    memout &out = s.out;
    out.sizes = {le(h + 14, 2), le(h + 16, 2)};

    // The model sees what a reader that stops at the first end or failure
    // gets; anything after it must never be read.
    std::vector<std::size_t> pieces = memin_pieces(t, console_inblock);
    s.seen = memin_before_end(p);
    s.model = model(s.seen, memin_before_end(t), pieces);
    unsigned outkind = h[18] & 3;
    if (outkind) {
        out.limit = le(h + 19, 3) % (s.model.out.size() + 1);
        out.zero = outkind == 1;
        out.clears = outkind == 3;
        out.err = errno_of(h[18] >> 2);
    }
    return s;
}

std::string fuzz_compare(runfn run, const fuzz_setup &s)
{
    memin p = s.program, t = s.typed;
    memout out = s.out;
    const model_outcome &m = s.model;
    // What the sink takes before it fails: once failed, a sink that clears
    // takes everything.
    const std::size_t limit = out.limit;
    outcome r = drive(run, p, t, out);

    // Output that does not fit is cut where the sink failed, and the run
    // must know it failed; a run that fits must not think so.  After the
    // first failure nothing more may be written, even to a sink that would
    // take it.
    bool lost = m.out.size() > limit;
    const std::string kept = lost ? m.out.substr(0, limit) : m.out;
    if (r.out != kept)
        return differ("output", r.out, kept);
    int wantw = lost ? (out.zero ? EIO : out.err) : 0;
    if (r.werr != wantw)
        return differ("write error", std::to_string(r.werr), std::to_string(wantw));
    if (out.calls_after_failure)
        return differ("writes after a failed one", std::to_string(out.calls_after_failure), "0");
    // A failed read ends the program text or the input as its end would,
    // and is kept for the report.  The program is read to its first end
    // unless a Ctrl-Z comes first or lost output ended the run; the input
    // only when an opcode 3 met its end while output still worked.  Neither
    // is read again after its end.
    // A file refused for its byte-order mark is read only as far as the
    // mark's 4 bytes, or to an end or a Ctrl-Z before them.
    bool ctrlz = s.seen.find('\x1a') != std::string::npos;
    bool headonly = !m.refused.empty() && (s.seen.size() >= 4 || ctrlz);
    int wants = ctrlz || headonly ? 0 : end_error(p);
    if (r.srcerr != wants && !(lost && r.srcerr == 0))
        return differ("program read error", std::to_string(r.srcerr), std::to_string(wants));
    int wantr = m.ended_at != std::string::npos && m.ended_at <= limit ? end_error(t) : 0;
    if (r.rerr != wantr)
        return differ("input read error", std::to_string(r.rerr), std::to_string(wantr));
    if (p.calls_after_end || t.calls_after_end)
        return differ("reads after the end (program, input)",
                      std::to_string(p.calls_after_end) + " " + std::to_string(t.calls_after_end),
                      "0 0");
    // Everything written is shown before each wait; once output has failed
    // the run must not wait at all.
    std::vector<std::size_t> waits;
    for (std::size_t n : m.shown)
        if (n <= limit)
            waits.push_back(n);
    if (t.shown_len != waits)
        return differ("output shown at each wait", t.shown_len, waits);
    // The report: the program file first, then the output, then the input,
    // one line, and status 1 for any of them.  Which of a lost output and
    // a failed program read the run meets first depends on when the output
    // is written, so the one it met is taken.
    int srcerr = lost ? r.srcerr : wants;
    std::string want = srcerr               ? message(drive_what, srcerr)
                       : !m.refused.empty() ? std::string(drive_prog) + ": " + drive_what + ": " + m.refused + "\n"
                       : wantw              ? message("write error", wantw)
                       : wantr ? message("standard input", wantr)
                               : "";
    if (r.message != want)
        return differ("message", r.message, want);
    if (r.status != (want.empty() ? 0 : 1))
        return differ("exit status", std::to_string(r.status), want.empty() ? "0" : "1");
    return "";
}

int fuzz_loop(const std::uint8_t *data, std::size_t size, runfn run, modelfn model)
{
    // A path asked for and not there would fuzz another one unnoticed.
    if (scan_choice().bad) {
        std::fprintf(stderr, "fuzz: ZARVIT_SIMD=%s is not a scanning path of this build here\n",
                     std::getenv("ZARVIT_SIMD"));
        std::abort();
    }
    const fuzz_setup s = fuzz_prepare(data, size, model);
    if (!s.model.fault.empty()) {
        std::fprintf(stderr, "model: %s\n", s.model.fault.c_str());
        std::abort();
    }
    const std::string d = fuzz_compare(run, s);
    if (!d.empty()) {
        std::fputs(d.c_str(), stderr);
        std::abort();
    }
    return 0;
}
