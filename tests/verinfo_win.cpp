// verinfo_win.exe FILE: prints the version resource of FILE as Windows
// reads it for the Details tab of its properties: the fixed version, then
// each string of the US English table, one "name=value" line each.  Exits 1
// when FILE has no version resource.
#include <windows.h>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: verinfo_win FILE\n");
        return 2;
    }
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(argv[1], &ignored);
    static char data[64 * 1024];
    if (size == 0 || size > sizeof data || !GetFileVersionInfoA(argv[1], 0, size, data)) {
        std::printf("no version resource\n");
        return 1;
    }
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT len = 0;
    if (VerQueryValueA(data, "\\", reinterpret_cast<void **>(&fixed), &len) && fixed)
        std::printf("fixed=%u.%u.%u.%u\n", unsigned{HIWORD(fixed->dwFileVersionMS)},
                    unsigned{LOWORD(fixed->dwFileVersionMS)}, unsigned{HIWORD(fixed->dwFileVersionLS)},
                    unsigned{LOWORD(fixed->dwFileVersionLS)});
    const char *names[] = {"ProductName", "ProductVersion", "FileVersion", "FileDescription",
                           "OriginalFilename", "LegalCopyright", "CompanyName"};
    for (const char *n : names) {
        char query[128];
        std::snprintf(query, sizeof query, "\\StringFileInfo\\040904B0\\%s", n);
        char *value = nullptr;
        if (VerQueryValueA(data, query, reinterpret_cast<void **>(&value), &len) && value)
            std::printf("%s=%s\n", n, value);
        else
            std::printf("%s is missing\n", n);
    }
    return 0;
}
