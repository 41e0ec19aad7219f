#pragma once
// Finding an entity by the name a command line or a script gives it.
#include <cstdint>
#include <string>
#include <vector>

struct Entity;

// "#N" names entity N directly (-1 when N is not an entity index). Any other
// text is matched, in index order, against the combatants other than
// `excludeIndex`: the shown name (or the name when there is none), the name,
// the display name or the tag equal to it, or an entity path containing it;
// exact and case-sensitive. -1 for no match and for empty text.
int32_t resolveEntity(const std::vector<Entity>& entities, const std::string& text, int32_t excludeIndex);
