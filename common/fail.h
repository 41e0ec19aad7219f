#pragma once
// Expected failures travel as `false` plus a short lower-case message; the
// caller adds context such as the path. Every site reports through fail() so
// that a failure is always one line: `return fail(err, "bad string length");`
#include <string>

inline bool fail(std::string& err, std::string message)
{
    err = std::move(message);
    return false;
}
