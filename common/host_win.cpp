// The host layer for Windows: the byte channels on the C runtime's file
// descriptors in binary mode, the report, and opening by name.
#include "common/host_win.h"

#include "common/dospath.h"
#include "common/hostio.h"
#include "common/report.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

// The C runtime starts the standard streams in text mode, which would write
// CR LF for every line end and take typed CR LF apart.  The programs write
// exactly their bytes, a line end being the one LF, and a typed CR is white
// space to them: every stream is binary from the start.
struct binarystreams {
    binarystreams()
    {
        for (int fd = 0; fd <= 2; ++fd)
            _setmode(fd, _O_BINARY);
    }
} const binary_from_the_start;

// Ctrl-Z has ended the console's input: no read waits for more.
bool console_ended = false;

bool isconsole(int fd)
{
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    DWORD mode;
    return h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode);
}

// A pipe whose reader has gone away: Windows and Wine say it in three ways.
bool reader_gone(unsigned long err)
{
    return err == ERROR_BROKEN_PIPE || err == ERROR_NO_DATA || err == ERROR_PIPE_NOT_CONNECTED;
}

unsigned int clamp(std::size_t n)
{
    return n > INT_MAX ? INT_MAX : static_cast<unsigned int>(n);
}

} // namespace

std::size_t console_cut(const char *buf, std::size_t n, bool &ended)
{
    const void *z = std::memchr(buf, '\x1a', n);
    if (!z)
        return n;
    ended = true;
    return static_cast<const char *>(z) - buf;
}

long fdread(void *ctx, char *buf, std::size_t n)
{
    int fd = *static_cast<int *>(ctx);
    bool console = isconsole(fd);
    if (console && console_ended)
        return 0;
    int r = _read(fd, buf, clamp(n));
    if (r > 0 && console)
        return static_cast<long>(console_cut(buf, r, console_ended));
    return r;
}

long fdwrite(void *ctx, const char *buf, std::size_t n)
{
    int fd = *static_cast<int *>(ctx);
    _doserrno = 0;
    int r = _write(fd, buf, clamp(n));
    // Windows has no SIGPIPE, which ends a Linux program whose reader has
    // gone.  The same end here: at once, without a message to a console
    // whose user closed the reader on purpose (a pager quit early), and
    // with a failed status, since not everything was written.  The C
    // runtime would call it "Invalid argument", which it is not.
    if (r < 0 && reader_gone(_doserrno))
        std::_Exit(exit_failure);
    return r;
}

void fdclose(int fd)
{
    _close(fd);
}

bool closeout()
{
    return _close(stdout_fd) == 0 || errno == EBADF;
}

int report_line(const std::string_view *pieces, std::size_t n)
{
    // One write, so that the line reaches the console whole, unless it is
    // longer than the buffer (a path of a long environment value): then
    // it goes out a buffer at a time.
    char line[1024];
    std::size_t len = 0;
    auto put = [&](std::string_view s) {
        while (!s.empty()) {
            if (len == sizeof line) {
                (void)!_write(2, line, static_cast<unsigned int>(len));
                len = 0;
            }
            std::size_t k = std::min(s.size(), sizeof line - len);
            std::memcpy(line + len, s.data(), k);
            len += k;
            s.remove_prefix(k);
        }
    };
    for (std::size_t k = 0; k < n; ++k)
        put(pieces[k]);
    put("\n");
    (void)!_write(2, line, static_cast<unsigned int>(len));
    return exit_failure;
}

const char host_dirsep = '\\';

bool host_isdirsep(char c)
{
    return c == '\\' || c == '/';
}

std::size_t host_base(const char *path, char *out, std::size_t cap)
{
    out[0] = '\0';
    bool drive = ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z') && path[1] == ':';
    bool share = host_isdirsep(path[0]) && host_isdirsep(path[1]);
    // A path on a drive of its own, or on a share, is shown as given.
    if (drive || share || cap < 3 || !_getcwd(out, static_cast<int>(cap - 1))) {
        out[0] = '\0';
        return 0;
    }
    std::size_t n = std::strlen(out);
    // A path from the root of the current drive takes only its letter.
    if (host_isdirsep(path[0])) {
        n = out[1] == ':' ? 2 : 0;
        out[n] = '\0';
        return n;
    }
    if (!host_isdirsep(out[n - 1])) {
        out[n++] = '\\';
        out[n] = '\0';
    }
    return n;
}

namespace {

// A program started without one of its standard streams must still find
// it closed: the program file would otherwise take its number and be read
// as typed input, or be the target of the output.  Each _dup takes the
// lowest free number, so at most three steps lead above them.
int abovestd(int fd)
{
    if (fd < 0 || fd > 2)
        return fd;
    int moved = abovestd(_dup(fd));
    int err = errno;
    _close(fd);
    errno = err;
    return moved;
}

} // namespace

int open_nocase(char *path, std::size_t)
{
    // The file system matches names in any letter case already; of names
    // that differ only in case a folder holds one.
    return abovestd(_open(path, _O_RDONLY | _O_BINARY | _O_NOINHERIT));
}
