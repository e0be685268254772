// Standard error caught while a function runs, for the report of a run,
// which writes straight to descriptor 2.
#pragma once

#include <string>

std::string capture_stderr(void (*fn)(void *), void *ctx);
