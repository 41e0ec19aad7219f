/*
 * Formats into a 512-byte stack buffer first, and formats a second time only when the result is
 * longer, into a string of exactly the reported length.
 */
#include "common/strformat.h"

#include <cstdarg>
#include <cstdio>

std::string strformat(const char* fmt, ...)
{
    char buf[512];
    va_list args;
    va_start(args, fmt);
    int n = std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    if (n < 0)
        return "";
    if (size_t(n) < sizeof buf)
        return std::string(buf, size_t(n));
    std::string big(size_t(n) + 1, '\0');
    // The first vsnprintf used up args, so the list is started again.
    va_start(args, fmt);
    std::vsnprintf(big.data(), big.size(), fmt, args);
    va_end(args);
    big.resize(size_t(n));
    return big;
}
