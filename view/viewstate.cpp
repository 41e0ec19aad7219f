/*
 * Reserves the view state's per-frame lists, hashes the keys of decoded sprite images, and keeps
 * the decal list bounded.
 */
#include "view/viewstate.h"

#include <functional>

namespace {

// Typical frames stay within these; a larger map grows them once.
constexpr size_t kReservedSortItems = 2048;
constexpr size_t kReservedFloors = 1024;

} // namespace

WorldViewState::WorldViewState()
{
    items.reserve(kReservedSortItems);
    floors.reserve(kReservedFloors);
    drawn.reserve(kReservedSortItems);
}

size_t WorldViewState::ImageKeyHash::operator()(const ImageKey& k) const
{
    size_t h = std::hash<const void*>()(k.sprite);
    // Each field is folded in by multiplying the running hash by 1000003 and xoring in that
    // field's hash.
    h = h * 1000003u ^ std::hash<uint64_t>()(k.collection);
    return h * 1000003u ^ std::hash<uint64_t>()(k.image);
}

void addDecal(WorldViewState& view, const Decal& decal)
{
    // At 1024 decals this erases one, the oldest at the front, so there are 1024 again after the
    // push.
    if (view.decals.size() >= kMaxDecals)
        view.decals.erase(view.decals.begin(), view.decals.begin() + ptrdiff_t(view.decals.size() - kMaxDecals + 1));
    view.decals.push_back(decal);
}
