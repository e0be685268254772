#include "memio.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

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
    n = std::min({n, m.chunk, m.data.size() - m.pos});
    if (m.bylines) {
        std::size_t lf = m.data.find('\n', m.pos);
        if (lf != std::string::npos)
            n = std::min(n, lf + 1 - m.pos);
    }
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
    n = std::min(n, room);
    m.data.append(buf, n);
    return static_cast<long>(n);
}
