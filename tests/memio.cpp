#include "memio.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

std::size_t piece(const memin &m, std::size_t pos, std::size_t n)
{
    n = std::min({n, m.chunk, m.data.size() - pos});
    if (m.bylines) {
        std::size_t lf = m.data.find('\n', pos);
        if (lf != std::string::npos)
            n = std::min(n, lf + 1 - pos);
    }
    return n;
}

} // namespace

long memread(void *ctx, char *buf, std::size_t n)
{
    memin &m = *static_cast<memin *>(ctx);
    if (m.pos == m.data.size()) {
        if (m.fail) {
            errno = m.fail;
            return -1;
        }
        return 0;
    }
    if (m.reads++ == 0 && m.shown)
        m.shown_at_first_read = *m.shown;
    if (m.shown)
        m.shown_len.push_back(m.shown->size());
    n = piece(m, m.pos, n);
    std::memcpy(buf, m.data.data() + m.pos, n);
    m.pos += n;
    return static_cast<long>(n);
}

long memwrite(void *ctx, const char *buf, std::size_t n)
{
    memout &m = *static_cast<memout *>(ctx);
    ++m.writes;
    std::size_t room = m.limit - std::min(m.limit, m.data.size());
    if (room == 0) {
        errno = m.err;
        return -1;
    }
    n = std::min({n, room, m.chunk});
    m.data.append(buf, n);
    return static_cast<long>(n);
}

std::vector<std::size_t> memin_pieces(const memin &m, std::size_t request)
{
    std::vector<std::size_t> r;
    for (std::size_t pos = m.pos; pos < m.data.size(); pos += r.back())
        r.push_back(piece(m, pos, request));
    return r;
}
