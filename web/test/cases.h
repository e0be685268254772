// The native suites' tables of programs, for the page's tests: each case is
// the same program, typed input and expected output as in
// tests/zarvit_test.cpp and tests/mellox_test.cpp.
#pragma once

#include "table.h"

#include <cstddef>

const program_case *zarvit_cases(std::size_t &n);
const program_case *mellox_cases(std::size_t &n);
