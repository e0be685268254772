// The host layer for the browser page: the byte channels are the page's
// (its program file, its console and its message line), reached through
// two functions that the page's script gives the module
// (web/page/runner.js).
// The page's paths are DOS paths, and its one file is the program file in
// its editor.
#include "common/dospath.h"
#include "common/hostio.h"
#include "common/report.h"

#include <cerrno>
#include <cstring>
#include <initializer_list>

// Each answers as read(2) and write(2) do, but with -errno for a failure.
extern "C" long host_read(int fd, char *buf, std::size_t n);
extern "C" long host_write(int fd, const char *buf, std::size_t n);

// The page's program file, as open_nocase hands it out.
constexpr int program_fd = 3;

static long answer(long r)
{
    if (r >= 0)
        return r;
    errno = static_cast<int>(-r);
    return -1;
}

long fdread(void *ctx, char *buf, std::size_t n)
{
    return answer(host_read(*static_cast<int *>(ctx), buf, n));
}

long fdwrite(void *ctx, const char *buf, std::size_t n)
{
    return answer(host_write(*static_cast<int *>(ctx), buf, n));
}

// The page keeps its file and its console for the next run.
void fdclose(int)
{
}

bool closeout()
{
    return true;
}

int report_line(const std::string_view *pieces, std::size_t n)
{
    // One write, so that the page shows the line whole.
    char line[1024];
    std::size_t len = 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t k = pieces[i].size();
        if (k > sizeof line - 1 - len)
            k = sizeof line - 1 - len;
        std::memcpy(line + len, pieces[i].data(), k);
        len += k;
    }
    line[len++] = '\n';
    host_write(2, line, len);
    return exit_failure;
}

const char host_dirsep = '\\';

bool host_isdirsep(char c)
{
    return c == '\\';
}

// The page has no folders: a name is shown as it is.
std::size_t host_base(const char *, char *out, std::size_t)
{
    out[0] = '\0';
    return 0;
}

// Whatever name a program asks for, the file in the editor is the one it
// means: the page shows that name above it.
int open_nocase(char *, std::size_t)
{
    return program_fd;
}
