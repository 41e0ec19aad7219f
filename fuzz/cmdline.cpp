// The input split at NUL bytes into arguments: parsing must never crash,
// exit or leave a half-built state behind.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> args = {"kestrune"};
    std::string current;
    for (size_t i = 0; i < size; i++) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += char(data[i]);
        }
    }
    args.push_back(current);
    ParseResult r = parseCommandLine(args);
    if (!r.proceed && r.exitCode != 0 && r.exitCode != 2)
        __builtin_trap();
    if (r.proceed)
        namesARunMode(r.state);
    return 0;
}
