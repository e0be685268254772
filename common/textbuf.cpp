#include "common/textbuf.h"

char *clearstr(char *str)
{
    std::memset(str, 0, textbuf_size);
    return str;
}
