#pragma once
// The sprite cache: sprite files by name, each parsed once (tables only) and
// kept with its file's bytes for the whole run, so that a collection's image
// block can be read on its first draw. Failures are kept too: a missing
// sprite is searched for once per run, not once per frame.
#include <cstdint>
#include <string>
#include <vector>

#include "common/assetcache.h"
#include "common/assetdir.h"
#include "common/sprite.h"

class ResourceIndex;

struct CachedSprite {
    Sprite sprite;
    std::vector<uint8_t> bytes; // the whole file; owned here, read by loadCollection
};

struct SpriteCache {
    bool indexed = false;
    AssetDirectory directory;
    AssetCache<CachedSprite> cache;
};

// Builds the directory over the mounted name space, or over `spritesRoot` on
// disk when nothing is mounted. With neither there is no directory.
void indexSpriteFiles(SpriteCache& cache, const ResourceIndex& index, const std::string& spritesRoot);

// The sprite `name` (see spriteFileName), or null with the reason: "no
// --sprites directory", "not found in sprite directory", a read error or the
// parser's message.
CachedSprite* getSprite(SpriteCache& cache, ResourceIndex& index, const std::string& name, std::string& err);

// loadCollectionImages over the cached file's bytes.
bool loadCollection(CachedSprite& sprite, size_t collection);
