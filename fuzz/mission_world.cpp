// Mission files: the container under a lowered inflate bound, then the
// script world, its listing and the entity-file search on whatever came out.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/bytereader.h"
#include "data/entityfile.h"
#include "data/missionworld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::span<const uint8_t> file(data, size);
    std::vector<uint8_t> blob;
    std::string err;
    // A file that is not a container is read as the world data itself, so
    // the block readers get the fuzzer's bytes directly too.
    if (!inflateWorld(file, blob, err, 8ull << 20))
        blob.assign(data, data + size);
    MissionScriptWorld w;
    if (readScriptWorld(blob, w, err))
        dumpMissionScript(w);
    int64_t at = findBlock(blob, "<entity_file>", 0);
    if (at >= 0) {
        ByteReader r(blob);
        r.seek(uint64_t(at));
        EntityFile f;
        readEntityFile(r, f, err);
    }
    return 0;
}
