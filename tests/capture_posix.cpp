#include "capture.h"

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

std::string capture_stderr(void (*fn)(void *), void *ctx)
{
    // One pipe for the whole test program, non-blocking so that reading it
    // empty ends at once; a report is one short line, far below its size.
    static int pipefd[2] = {-1, -1};
    if (pipefd[0] < 0 && pipe2(pipefd, O_NONBLOCK | O_CLOEXEC) != 0)
        std::abort();
    int saved = dup(STDERR_FILENO);
    dup2(pipefd[1], STDERR_FILENO);
    fn(ctx);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::string msg;
    char buf[4096];
    for (long r; (r = read(pipefd[0], buf, sizeof buf)) > 0;)
        msg.append(buf, static_cast<std::size_t>(r));
    return msg;
}
