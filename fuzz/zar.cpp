// Parses the input as one ZAR, then decodes it twice: with an empty fallback
// palette and with a 256-colour one. The second decode reuses (or, after a
// failure, rebuilds) the row table, so a table that a failed build left
// behind would be caught reading past the payload.
#include <cstdint>
#include <string>
#include <vector>

#include "common/bytereader.h"
#include "common/zar.h"

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

const std::vector<uint32_t>& greys()
{
    static const std::vector<uint32_t> palette = [] {
        std::vector<uint32_t> p(256);
        for (uint32_t i = 0; i < 256; i++)
            p[i] = i * 0x010101u;
        return p;
    }();
    return palette;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ByteReader reader(data, size);
    ZarImage zar;
    std::string err;
    if (!parseZar(reader, zar, err)) {
        check(!err.empty() && reader.failed());
        return 0;
    }
    check(zar.width >= 0 && zar.width <= 32768 && zar.height >= 0 && zar.height <= 32768);
    std::vector<uint8_t> empty, grey;
    std::string emptyErr, greyErr;
    bool emptyOk = decodeZar(zar, {}, empty, emptyErr);
    bool greyOk = decodeZar(zar, greys(), grey, greyErr);
    check(emptyOk == greyOk);
    if (!emptyOk) {
        check(emptyErr == greyErr && !emptyErr.empty() && empty.empty() && grey.empty());
        return 0;
    }
    // The palette changes colours only; every alpha comes from the runs.
    check(empty.size() == uint64_t(zar.width) * uint64_t(zar.height) * 4 && grey.size() == empty.size());
    for (size_t i = 3; i < empty.size(); i += 4)
        check(empty[i] == grey[i]);
    return 0;
}
