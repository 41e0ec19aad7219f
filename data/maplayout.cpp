#include "data/maplayout.h"

#include <algorithm>

#include "common/bytereader.h"
#include "common/fail.h"
#include "data/missionworld.h"

namespace {

// The least a prototype name takes: its length word.
constexpr uint64_t kMinNameBytes = 4;
// The least a region takes: "<region>" NUL, one digit, NUL, the element count.
constexpr uint64_t kMinRegionBytes = 9 + 2 + 4;

std::string quoted(const std::string& tag, uint32_t version)
{
    return "'" + tag + "' " + std::to_string(version);
}

// Elements are most of a map's bytes, so they are decoded from a view of the
// buffer rather than field by field through the reader.
int32_t i32At(const uint8_t* p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

uint16_t u16At(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

void decodeElement(const uint8_t* p, MapElement& e)
{
    e.prototype = int16_t(u16At(p));
    e.flags = u16At(p + 2);
    for (int i = 0; i < 3; i++) {
        e.min[i] = i32At(p + 4 + 4 * i);
        e.max[i] = i32At(p + 16 + 4 * i);
    }
    for (int i = 0; i < 7; i++)
        e.extra[i] = i32At(p + 28 + 4 * i);
    std::copy(p + 56, p + 62, e.tail);
}

bool readVersion(ByteReader& r, MapLayout& m, std::string& err)
{
    std::string tag;
    r.readTagVersion(tag, m.version);
    if (m.version == 0 || m.version > 50)
        return fail(err, "Unknown tile file type: <mapManager> version " + std::to_string(m.version));
    if (m.version < 50)
        return fail(err, "<mapManager> version " + std::to_string(m.version) +
                             " uses the pre-50 DeserializeMapFromStream path, not ported");
    return true;
}

bool readPrototypes(ByteReader& r, MapLayout& m, std::string& err)
{
    for (float& f : m.ambient)
        f = r.readF32();
    for (float& f : m.secondColour)
        f = r.readF32();
    for (uint32_t& w : m.headerWords)
        w = r.readU32();
    uint32_t count = r.readU32();
    if (r.failed() || count < 1 || count > kMaxMapPrototypes)
        return fail(err, "bad prototype count");
    if (countFits(count, kMinNameBytes, r.remaining()))
        m.names.reserve(count);
    for (uint32_t j = 0; j < count && !r.failed(); j++)
        m.names.push_back(r.readLenString());
    if (r.failed())
        return fail(err, "truncated prototype name table");
    // Every name took at least its length word, so the count is now bounded
    // by the input.
    m.records.resize(count);
    m.useCounts.assign(count, 0);
    for (uint32_t j = 1; j < count; j++) {
        std::string tag;
        uint32_t version = 0;
        r.readTagVersion(tag, version);
        if (r.failed() || tag != "<tile>" || version != 10)
            return fail(err, "prototype " + std::to_string(j) + ": expected <tile> 10, got " + quoted(tag, version));
        TileHeader& h = m.records[j];
        h.version = 10;
        h.sizeX = r.readU8();
        h.sizeY = r.readU8();
        h.sizeZ = r.readU8();
        for (uint32_t& w : h.words)
            w = r.readU32();
        h.surface = r.readU8();
        h.material = r.readU8();
        h.flags = r.readU16();
        if (r.failed())
            return fail(err, "truncated prototype record");
    }
    return true;
}

bool readRegion(ByteReader& r, uint32_t k, MapLayout& m, std::string& err)
{
    const std::string name = "region " + std::to_string(k);
    std::string tag;
    uint32_t version = 0;
    r.readTagVersion(tag, version);
    if (r.failed() || tag != "<region>" || version < 1 || version > 8)
        return fail(err, name + ": expected <region> 1..8, got " + quoted(tag, version));
    if (version < 8)
        return fail(err, name + ": version " + std::to_string(version) +
                             " uses LoadTileLightSourceListFromStream, not ported");
    uint32_t count = r.readU32();
    if (r.failed() || count >= 0x80000000u)
        return fail(err, "bad region element count");
    MapRegion& region = m.regions.emplace_back();
    region.version = version;
    region.firstElement = uint32_t(m.elements.size());
    region.elementCount = count;
    const int64_t protoCount = int64_t(m.names.size());
    for (uint32_t i = 0; i < count; i++) {
        // A count larger than the bytes left ends at the first short element,
        // and the list only ever grows by elements really read.
        const uint8_t* p = r.readView(kMapElementBytes);
        if (!p)
            return fail(err, "truncated " + name);
        MapElement e;
        decodeElement(p, e);
        if (e.prototype < 0 || e.prototype >= protoCount)
            return fail(err, name + ": prototype id " + std::to_string(e.prototype) + " out of range");
        e.region = k;
        m.useCounts[size_t(e.prototype)]++;
        m.elements.push_back(e);
    }
    return true;
}

bool readRegions(ByteReader& r, MapLayout& m, std::string& err)
{
    m.capacity = r.readI32();
    for (uint32_t& w : m.regionWords)
        w = r.readU32();
    uint32_t count = r.readU32();
    if (r.failed() || count > kMaxMapRegions)
        return fail(err, "bad region count");
    // The stored capacity is only a hint: a corrupt one must not size the
    // list beyond what the remaining bytes can hold.
    uint64_t reserve = std::min<uint64_t>(uint64_t(std::max<int32_t>(m.capacity, 0)),
                                          r.remaining() / kMapElementBytes);
    m.elements.reserve(size_t(reserve));
    if (countFits(count, kMinRegionBytes, r.remaining()))
        m.regions.reserve(count);
    for (uint32_t k = 0; k < count; k++)
        if (!readRegion(r, k, m, err))
            return false;
    return true;
}

} // namespace

bool readMapLayout(std::span<const uint8_t> blob, MapLayout& layout, std::string& err)
{
    layout = MapLayout{};
    int64_t at = findBlock(blob, "<mapManager>", 0);
    if (at < 0)
        return fail(err, "no <mapManager> section");
    ByteReader r(blob);
    r.seek(uint64_t(at));
    MapLayout m;
    if (!readVersion(r, m, err) || !readPrototypes(r, m, err) || !readRegions(r, m, err))
        return false;
    layout = std::move(m);
    return true;
}
