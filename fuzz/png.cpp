// Reads the input as a PNG. The inflate cap is lowered so that what a small
// input may legitimately inflate to stays inside the fuzzer's memory limit.
#include <cstdint>
#include <string>

#include "common/png.h"

namespace {

constexpr uint64_t kCap = 4ull << 20;

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Image image;
    std::string err;
    if (!readPng({data, size}, image, err, kCap)) {
        check(!err.empty() && !image.valid && image.pixels.empty());
        return 0;
    }
    check(image.valid && image.width >= 1 && image.width <= 32768 && image.height >= 1 && image.height <= 32768);
    check(image.pixels.size() == uint64_t(image.width) * uint64_t(image.height) * 4);
    return 0;
}
