// The DOS path mapping over arbitrary paths, drives and output sizes: the
// result never outgrows the space given, keeps the drive, turns every
// backslash into a step, and every refusal carries its documented reason.
#include "common/dospath.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

[[noreturn]] void broken(const char *what, const std::string &dos, const std::string &drive,
                         std::size_t cap)
{
    std::fprintf(stderr, "%s: dos \"%.200s\" drive \"%.200s\" cap %zu\n", what, dos.c_str(),
                 drive.c_str(), cap);
    std::abort();
}

bool letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

// Input: two bytes of output size (0 to 4095), then the DOS path, a NUL,
// and the drive directory.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    std::size_t cap = (data[0] | (data[1] << 8)) & 0xfff;
    std::string body(reinterpret_cast<const char *>(data) + 2, size - 2);
    std::string dos = body.c_str();
    std::string drive = dos.size() < body.size() ? body.substr(dos.size() + 1) : "";
    drive.resize(std::strlen(drive.c_str()));

    // Exactly cap bytes, so that a byte written past them is caught.
    std::unique_ptr<char[]> out(new char[cap]);
    std::memset(out.get(), 0x55, cap);
    std::size_t from = static_cast<std::size_t>(-1);
    errno = 0;
    bool ok = dospath_map(dos.c_str(), drive.c_str(), out.get(), cap, from);
    int err = errno;

    // What the mapping has to give: the drive without its trailing slashes
    // (the root stays "/" and brings no separator of its own), then the
    // path after the colon with every backslash a slash.
    std::size_t keep = drive.size();
    while (keep > 1 && drive[keep - 1] == '/')
        --keep;
    std::string root = drive.substr(0, keep);
    bool valid = dos.size() >= 3 && letter(dos[0]) && dos[1] == ':' && dos[2] == '\\';
    std::string rest = dos.size() >= 2 ? dos.substr(2) : "";
    for (char &c : rest)
        if (c == '\\')
            c = '/';
    std::size_t want_from = root == "/" ? 0 : root.size();
    std::string want = root.substr(0, want_from) + rest;

    if (!valid || root.empty()) {
        if (ok || err != EINVAL)
            broken(ok ? "accepted a bad path or drive" : "bad path or drive not EINVAL", dos, drive, cap);
        return 0;
    }
    if (want.size() >= cap) {
        if (ok || err != ENAMETOOLONG)
            broken(ok ? "accepted a result that does not fit" : "too long not ENAMETOOLONG", dos, drive, cap);
        return 0;
    }
    if (!ok)
        broken("refused a result that fits", dos, drive, cap);
    std::size_t len = strnlen(out.get(), cap);
    if (len == cap)
        broken("result without its NUL", dos, drive, cap);
    std::string got(out.get(), len);
    if (got.compare(0, root.size(), root) != 0)
        broken("result does not start with the drive", dos, drive, cap);
    if (from != want_from || got.compare(from, std::string::npos, rest) != 0)
        broken("from does not point at the DOS part", dos, drive, cap);
    if (got != want)
        broken("result differs from the plain mapping", dos, drive, cap);
    return 0;
}
