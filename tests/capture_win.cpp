#include "capture.h"
#include "tempdir.h"

#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

std::string capture_stderr(void (*fn)(void *), void *ctx)
{
    // Windows pipes cannot be read without waiting, so the line goes to a
    // scratch file, emptied for every run.
    static const tempdir dir;
    static const std::string path = dir.path + "\\stderr";
    int fd = _open(path.c_str(), _O_RDWR | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0)
        std::abort();
    int saved = _dup(2);
    _dup2(fd, 2);
    fn(ctx);
    _dup2(saved, 2);
    _close(saved);
    std::string msg;
    _lseek(fd, 0, SEEK_SET);
    char buf[4096];
    for (int r; (r = _read(fd, buf, sizeof buf)) > 0;)
        msg.append(buf, static_cast<std::size_t>(r));
    _close(fd);
    return msg;
}
