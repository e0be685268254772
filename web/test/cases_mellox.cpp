// mellox's table, taken from its suite's own file so that the page is held
// to the very cases the programs are.
#include "mellox_test.cpp"

#include "cases.h"

#include <iterator>

const program_case *mellox_cases(std::size_t &n)
{
    n = std::size(cases);
    return cases;
}
