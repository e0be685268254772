// web_cases DIR: writes both tables of programs into DIR/zarvit and
// DIR/mellox, case N as N.name, N.program, N.typed and N.expected, for the
// page's tests to run in the browser and compare.
#include "cases.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

bool put(const std::string &path, const std::string &bytes)
{
    std::ofstream f(path, std::ios::binary);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f.flush());
}

bool dump(const std::string &dir, const program_case *cases, std::size_t n)
{
    ::mkdir(dir.c_str(), 0777);
    for (std::size_t k = 0; k < n; ++k) {
        std::string base = dir + "/" + std::to_string(k);
        const program_case &c = cases[k];
        if (!(put(base + ".name", c.name) && put(base + ".program", c.program) &&
              put(base + ".typed", c.typed) && put(base + ".expected", c.expected)))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: web_cases DIR\n");
        return 2;
    }
    std::string dir = argv[1];
    ::mkdir(dir.c_str(), 0777);
    std::size_t nz, nm;
    const program_case *z = zarvit_cases(nz);
    const program_case *m = mellox_cases(nm);
    if (!(dump(dir + "/zarvit", z, nz) && dump(dir + "/mellox", m, nm))) {
        std::perror("web_cases");
        return 1;
    }
    return 0;
}
