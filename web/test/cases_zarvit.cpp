// zarvit's table, taken from its suite's own file so that the page is held
// to the very cases the programs are.
#include "zarvit_test.cpp"

#include "cases.h"

#include <iterator>

const program_case *zarvit_cases(std::size_t &n)
{
    n = std::size(cases);
    return cases;
}
