// nostd_win.exe N PROGRAM: starts PROGRAM (a command line) as a Windows
// parent does that hands it no standard stream N (0, 1 or 2), the other two
// its own, and exits with PROGRAM's exit status.  Wine gives a stream that
// the Linux side closed a handle of its own instead, which is not the same.
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc != 3 || std::strlen(argv[1]) != 1 || argv[1][0] < '0' || argv[1][0] > '2') {
        std::fprintf(stderr, "usage: nostd_win N PROGRAM\n");
        return 2;
    }
    const int missing = argv[1][0] - '0';
    const DWORD which[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    HANDLE h[3];
    for (int k = 0; k < 3; ++k) {
        h[k] = GetStdHandle(which[k]);
        SetHandleInformation(h[k], HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    }
    h[missing] = nullptr;

    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = h[0];
    si.hStdOutput = h[1];
    si.hStdError = h[2];
    PROCESS_INFORMATION pi{};
    char cmd[32768];
    std::snprintf(cmd, sizeof cmd, "%s", argv[2]);
    if (!CreateProcessA(nullptr, cmd, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        std::fprintf(stderr, "nostd_win: %s: cannot start it (error %lu)\n", argv[2], GetLastError());
        return 2;
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD status = 2;
    GetExitCodeProcess(pi.hProcess, &status);
    return static_cast<int>(status);
}
