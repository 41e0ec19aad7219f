// Any bytes as mgt.cfg: the parser must take every line apart without
// reading outside the input.
#include <cstddef>
#include <cstdint>
#include <span>

#include "app/mgtcfg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    parseMgtCfg(std::span<const uint8_t>(data, size));
    return 0;
}
