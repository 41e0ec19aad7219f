#pragma once
// Entity templates by EntPath: the ".ent" files under "entities/" of the
// ents root, each loaded once and kept (failures too) for the whole run.
#include <string>

#include "common/assetcache.h"
#include "common/assetdir.h"
#include "data/entityfile.h"

class ResourceIndex;

struct EntityTemplates {
    bool indexed = false;
    AssetDirectory directory;
    AssetCache<EntityTemplate> cache;
};

// Builds the directory over the mounted name space, or over `entsRoot` on
// disk when nothing is mounted. With neither there is no directory.
void indexEntityFiles(EntityTemplates& t, ResourceIndex& index, const std::string& entsRoot);

// The template at `path`, or null with the reason: "no EntPath", "no --ents
// directory", "not found in ent directory", a read error or a parse error.
const EntityTemplate* getEntityFile(EntityTemplates& t, ResourceIndex& index, const std::string& path,
                                    std::string& err);
