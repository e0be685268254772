/*
 * Plays scripted input and output streams from memory, through callbacks that return a byte count,
 * or -1 with errno set. One helper sizes each delivery from the position and the number of earlier
 * ones. The prediction of piece sizes calls that same helper without changing the source, so it
 * matches what later reads of the same request size hand out.
 */
#include "memio.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

std::size_t cap(const std::vector<std::size_t> &sizes, int k)
{
    if (sizes.empty())
        return unlimited;
    std::size_t s = sizes[static_cast<std::size_t>(k) % sizes.size()];
    return s ? s : unlimited;
}

// What the k-th read of n bytes at pos hands out.
std::size_t piece(const memin &m, std::size_t pos, std::size_t n, int k)
{
    n = std::min({n, m.chunk, cap(m.sizes, k), m.data.size() - pos});
    // A read stops short at stop: with pos 3, stop 5 and n 8 it gives 2 bytes, so the equality
    // test in memread is met on the next call.
    if (!m.stopped && m.stop > pos)
        n = std::min(n, m.stop - pos);
    // Only the bytes this read could take are searched: a long typed text
    // without line ends read in small pieces is not searched again each time.
    if (m.bylines) {
        const void *lf = std::memchr(m.data.data() + pos, '\n', n);
        if (lf)
            n = static_cast<const char *>(lf) + 1 - (m.data.data() + pos);
    }
    return n;
}

} // namespace

long memread(void *ctx, char *buf, std::size_t n)
{
    memin &m = *static_cast<memin *>(ctx);
    if (m.ended)
        ++m.calls_after_end;
    if (!m.stopped && m.pos == m.stop) {
        // stopped lets the next read go on with the data after stop, while ended stays set, so
        // that read is counted in calls_after_end.
        m.stopped = m.ended = true;
        if (m.stop_err) {
            errno = m.stop_err;
            return -1;
        }
        return 0;
    }
    if (m.pos == m.data.size()) {
        m.ended = true;
        if (m.fail) {
            errno = m.fail;
            return -1;
        }
        return 0;
    }
    if (m.reads == 0 && m.shown)
        m.shown_at_first_read = *m.shown;
    if (m.shown)
        m.shown_len.push_back(m.shown->size());
    n = piece(m, m.pos, n, m.reads++);
    std::memcpy(buf, m.data.data() + m.pos, n);
    m.pos += n;
    return static_cast<long>(n);
}

long memwrite(void *ctx, const char *buf, std::size_t n)
{
    memout &m = *static_cast<memout *>(ctx);
    if (m.failed)
        ++m.calls_after_failure;
    int k = m.writes++;
    // The inner min keeps the subtraction from wrapping when data is already longer than limit;
    // with limit 10 and 8 bytes held, a write of 5 takes 2.
    std::size_t room = m.limit - std::min(m.limit, m.data.size());
    if (room == 0) {
        m.failed = true;
        if (m.clears)
            m.limit = unlimited;
        if (m.zero)
            return 0;
        errno = m.err;
        return -1;
    }
    n = std::min({n, room, m.chunk, cap(m.sizes, k)});
    m.data.append(buf, n);
    return static_cast<long>(n);
}

std::vector<std::size_t> memin_pieces(const memin &m, std::size_t request)
{
    std::vector<std::size_t> r;
    std::size_t end = std::min(m.stopped ? m.data.size() : m.stop, m.data.size());
    int k = m.reads;
    // A piece of 0 bytes would leave pos where it is and the loop would not end, so request and
    // chunk must be nonzero.
    for (std::size_t pos = m.pos; pos < end; pos += r.back())
        r.push_back(piece(m, pos, request, k++));
    return r;
}

std::string memin_before_end(const memin &m)
{
    std::size_t end = std::min(m.stopped ? m.data.size() : m.stop, m.data.size());
    return m.data.substr(m.pos, end - std::min(end, m.pos));
}
