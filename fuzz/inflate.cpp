// The first four bytes are the size a file would announce (little-endian),
// the rest is compressed data given to each inflater. The cap is lowered so
// the output bound, not the fuzzer's malloc limit, is what stops a bomb.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/compress.h"

namespace {

constexpr uint64_t kCap = 8ull << 20;

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

uint32_t announced(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void checkResult(bool ok, const std::vector<uint8_t>& out, const std::string& err, uint64_t bound)
{
    if (ok)
        check(out.size() <= bound);
    else
        check(!err.empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const uint32_t expected = announced(data);
    const std::span<const uint8_t> in(data + 4, size - 4);
    const uint64_t bound = inflateBound(in.size(), kCap);

    std::vector<uint8_t> zlibOut, gzipOut, rawOut;
    std::string zlibErr, gzipErr, rawErr;
    bool zlibOk = inflateZlib(in, expected, zlibOut, zlibErr, kCap);
    checkResult(zlibOk, zlibOut, zlibErr, bound);
    bool gzipOk = inflateGzip(in, expected, gzipOut, gzipErr, kCap);
    checkResult(gzipOk, gzipOut, gzipErr, bound);
    // The gzip reader also detects a zlib header, so it must agree on one.
    if (zlibOk)
        check(gzipOk && gzipOut == zlibOut);

    bool rawOk = inflateRawExact(in, expected, rawOut, rawErr, kCap);
    checkResult(rawOk, rawOut, rawErr, bound);
    if (rawOk)
        check(rawOut.size() == expected);
    return 0;
}
