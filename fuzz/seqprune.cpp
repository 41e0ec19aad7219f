// The sprite trimmer: the first line is a manifest, the rest a sprite file.
// A trim that succeeds must verify whenever every image it kept decodes in
// both files. (A block whose image list runs into the next block loads in
// the original, where it may run on to the end of the file, but not in the
// trimmed file, where it ends at the next block: verification rightly
// refuses that trim, so both files are asked.)
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "common/sprite.h"
#include "tools/seqprune/trim.h"

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// Whether every image of every collection the trimmed file kept decodes in `bytes`.
bool keptDecode(std::span<const uint8_t> bytes, const Sprite& trimmed)
{
    Sprite s;
    std::string err;
    if (!parseSprite(bytes, s, false, err) || s.collections.size() != trimmed.collections.size())
        return false;
    for (size_t i = 0; i < s.collections.size(); i++) {
        if (trimmed.collections[i].frameCount == 0)
            continue;
        if (!loadCollectionImages(s, bytes, i))
            return false;
        std::vector<uint8_t> pixels;
        for (size_t j = 0; j < s.collections[i].images.size(); j++)
            if (!decodeSpriteImage(s.collections[i], j, pixels, err))
                return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* newline = static_cast<const uint8_t*>(std::memchr(data, '\n', size));
    size_t split = newline ? size_t(newline - data) + 1 : 0;
    KeepSet keep;
    parseManifest({data, split}, keep);
    keep.keepUnreferenced = size % 2 == 0;
    std::span<const uint8_t> in(data + split, size - split);
    std::vector<uint8_t> out;
    TrimStats stats;
    std::string err;
    if (!trimSprite(in, keep, out, stats, err)) {
        check(!err.empty());
        return 0;
    }
    check(stats.copied <= stats.collections && stats.inBytes == in.size() && stats.outBytes == out.size());
    std::string why;
    bool verified = verifyTrim(in, out, err);
    Sprite trimmed;
    check(parseSprite(out, trimmed, false, why));
    check(trimmed.collections.size() == stats.collections);
    if (keptDecode(in, trimmed) && keptDecode(out, trimmed) && !verified) {
        std::fprintf(stderr, "verification failed: %s\n", err.c_str());
        check(false);
    }
    return 0;
}
