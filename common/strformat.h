#pragma once
// printf into a std::string, of any length.
#include <string>

std::string strformat(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
