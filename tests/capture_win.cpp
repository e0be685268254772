#include "capture.h"
#include "tempdir.h"

#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace {

// Windows pipes cannot be read without waiting, so the line goes to a
// scratch file.  It is opened once and emptied for every run: under Wine
// each open and close is a round trip to its server, which the differential
// check, at thousands of runs, felt.  Closed before its folder goes.
struct scratch {
    tempdir dir;
    int fd;
    scratch()
    {
        std::string path = dir.path + "\\stderr";
        fd = _open(path.c_str(), _O_RDWR | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
        if (fd < 0)
            std::abort();
    }
    ~scratch() { _close(fd); }
};

} // namespace

std::string capture_stderr(void (*fn)(void *), void *ctx)
{
    static const scratch s;
    if (_chsize(s.fd, 0) != 0 || _lseek(s.fd, 0, SEEK_SET) != 0)
        std::abort();
    int saved = _dup(2);
    _dup2(s.fd, 2);
    fn(ctx);
    _dup2(saved, 2);
    _close(saved);
    std::string msg;
    _lseek(s.fd, 0, SEEK_SET);
    char buf[4096];
    for (int r; (r = _read(s.fd, buf, sizeof buf)) > 0;)
        msg.append(buf, static_cast<std::size_t>(r));
    return msg;
}
