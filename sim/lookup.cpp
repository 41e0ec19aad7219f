/*
 * Turns command or script text into an index into the entity list. "#N" is taken as a raw index;
 * any other text goes to the first combatant in index order, skipping excludeIndex, that matches
 * one of several name fields or is contained in an entity path.
 */
#include "sim/lookup.h"

#include <cstdlib>

#include "sim/entity.h"

namespace {

int32_t byNumber(const std::vector<Entity>& entities, const std::string& digits)
{
    // At most 10 digits keeps strtoll from overflowing. "#", "#-1" and "#1a" all give -1.
    if (digits.empty() || digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    long long n = std::strtoll(digits.c_str(), nullptr, 10);
    return n < int64_t(entities.size()) ? int32_t(n) : -1;
}

bool matches(const Entity& e, const std::string& text)
{
    const std::string& shown = e.shownName.empty() ? e.name : e.shownName;
    return shown == text || e.name == text || e.displayName == text || e.tag == text ||
           e.entityPath.find(text) != std::string::npos;
}

} // namespace

int32_t resolveEntity(const std::vector<Entity>& entities, const std::string& text, int32_t excludeIndex)
{
    if (text.empty())
        return -1;
    if (text[0] == '#')
        return byNumber(entities, text.substr(1));
    for (size_t i = 0; i < entities.size(); i++)
        if (entities[i].combatant && int32_t(i) != excludeIndex && matches(entities[i], text))
            return int32_t(i);
    return -1;
}
