#pragma once
// Making entities from map placements: what each property of a placement
// and its template becomes in the Entity. The placement's own properties are
// tried first and the template's second, unless a step says otherwise.
#include <string>

#include "sim/items.h"

struct EntitySlot;
struct EntityTemplate;
struct Entity;
struct GameWorld;
class ResourceIndex;

// Templates by EntPath through the world's template cache, for the item readers.
TemplateLookup templateLookup(GameWorld& world, ResourceIndex& index);

// Appends the entity for one placement; false (nothing appended) when its
// template or sprite cannot be loaded, which drops the placement silently.
bool fillEntity(GameWorld& world, ResourceIndex& index, const EntitySlot& placement);

// The actor part: sheet, levels, hit and action points, hands, armour, pack,
// links, race bonuses and unarmed attacks, in that order.
void loadActor(GameWorld& world, ResourceIndex& index, Entity& e, const EntitySlot& placement,
               const EntityTemplate& tmpl);

// After every placement: dead actors show the last frame of their death
// sequence; with a squad and nobody selected, the squad's actors are.
void settleEntities(GameWorld& world);
