// The name rule over arbitrary paths: checked against a plain reading of
// the rule and against the properties the callers rely on.
#include "common/appname.h"
#include "common/textbuf.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

[[noreturn]] void broken(const char *what, const std::string &path, const char *name)
{
    std::fprintf(stderr, "%s: path of %zu bytes, name \"%.300s\"\n", what, path.size(), name);
    std::abort();
}

// The last component after a slash or backslash, its first 254
// characters, cut at its first dot unless that is its first character.
std::string plain(const std::string &path)
{
    std::size_t sep = path.find_last_of("/\\");
    std::string name = sep == std::string::npos ? path : path.substr(sep + 1);
    name.resize(std::min(name.size(), textbuf_max));
    std::size_t dot = name.find('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::string path(reinterpret_cast<const char *>(data), size);
    path.resize(std::strlen(path.c_str()));
    const std::string before = path;

    char *name = GetAppName(path.c_str());
    std::size_t len = strnlen(name, textbuf_size);
    if (len == textbuf_size)
        broken("name without its NUL", path, "");
    if (path != before)
        broken("path changed", path, name);
    if (std::strpbrk(name, "/\\"))
        broken("separator in the name", path, name);

    std::size_t sep = path.find_last_of("/\\");
    std::string last = sep == std::string::npos ? path : path.substr(sep + 1);
    if (last.compare(0, len, name) != 0)
        broken("name is not a prefix of the last component", path, name);
    // Where it stops short, it stops at the cut dot or at the buffer's end.
    if (len < last.size() && !(len > 0 && last[len] == '.') && len != textbuf_max)
        broken("name stops short for no reason", path, name);
    if (len > 0 && name[0] != '.' && std::strchr(name, '.'))
        broken("dot left in the name", path, name);
    if (plain(path) != name)
        broken("differs from the plain rule", path, name);

    // The callers may write to the name: zarvit appends ".txt" when it fits.
    if (len <= textbuf_max - 4) {
        std::strcat(name, ".txt");
        if (std::strlen(name) != len + 4)
            broken("appending to the name", path, name);
    }
    // The caller owns the whole buffer: the next call must not count on
    // what this one left in it.
    std::memset(name, 'X', textbuf_size);
    return 0;
}
