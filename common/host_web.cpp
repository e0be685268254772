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

int report(const char *prog, const char *what, int err)
{
    const char *reason = std::strerror(err);
    // One write, so that the page shows the line whole.
    char line[1024];
    std::size_t n = 0;
    for (const char *s : {prog, ": ", what, ": ", reason, "\n"}) {
        std::size_t k = std::strlen(s);
        if (k > sizeof line - 1 - n)
            k = sizeof line - 1 - n;
        std::memcpy(line + n, s, k);
        n += k;
    }
    if (line[n - 1] != '\n')
        line[n - 1] = '\n';
    host_write(2, line, n);
    return exit_failure;
}

const char host_dirsep = '\\';

bool host_isdirsep(char c)
{
    return c == '\\';
}

// Whatever name a program asks for, the file in the editor is the one it
// means: the page shows that name above it.
int open_nocase(char *, std::size_t)
{
    return program_fd;
}
