/*
 * Both reports end in one report_line call of five pieces, whose return value becomes the exit
 * status.
 */
#include "common/report.h"

#include <cstring>

int report(const char *prog, const char *what, int err)
{
    return report_why(prog, what, std::strerror(err));
}

int report_why(const char *prog, const char *what, const char *reason)
{
    const std::string_view line[] = {prog, ": ", what, ": ", reason};
    return report_line(line, sizeof line / sizeof line[0]);
}
