// Map layouts: the "<mapManager>" block read from arbitrary world data. A
// failed read must leave nothing behind; a good one must hold only elements
// naming a prototype in range, counted once each, inside their region.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/maplayout.h"
#include "data/placing.h"

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MapLayout layout;
    std::string err;
    if (!readMapLayout({data, size}, layout, err)) {
        check(!err.empty() && layout.elements.empty() && layout.names.empty() && layout.regions.empty());
        return 0;
    }
    const size_t protos = layout.names.size();
    check(protos >= 1 && protos <= kMaxMapPrototypes);
    check(layout.records.size() == protos && layout.useCounts.size() == protos);
    check(layout.elements.size() <= size / kMapElementBytes);
    // Reserving follows the bytes, so only growth past a small hint can go beyond them.
    check(layout.elements.capacity() <= std::max<size_t>(size / kMapElementBytes, 2 * layout.elements.size()));
    uint64_t used = 0;
    for (uint32_t n : layout.useCounts)
        used += n;
    check(used == layout.elements.size());
    uint64_t next = 0;
    for (size_t k = 0; k < layout.regions.size(); k++) {
        const MapRegion& r = layout.regions[k];
        check(r.version == 8 && r.firstElement == next);
        next += r.elementCount;
        for (uint64_t i = r.firstElement; i < next; i++) {
            const MapElement& e = layout.elements[size_t(i)];
            check(e.region == k && e.prototype >= 0 && size_t(e.prototype) < protos);
        }
    }
    check(next == layout.elements.size());

    // Placing runs on whatever coordinates the file holds: every used
    // prototype gets a 1x1 stand-in frame so the arithmetic is exercised.
    std::vector<TilePrototype> stand(protos);
    for (size_t j = 1; j < protos; j++) {
        stand[j].loaded = layout.useCounts[j] > 0;
        stand[j].first.width = stand[j].first.height = 1;
        stand[j].frameCount = 1;
    }
    ScreenBounds bounds;
    PlaceCounts counts;
    std::vector<PlacedTile> placed = placeTiles(layout, stand, RoofRule{true, 64, 0, 64, 3.0}, bounds, counts);
    check(placed.size() == counts.placed && counts.placed + counts.invisible <= layout.elements.size());
    for (const PlacedTile& t : placed)
        check(t.left >= bounds.minX && t.right <= bounds.maxX && t.top >= bounds.minY && t.bottom <= bounds.maxY);
    return 0;
}
