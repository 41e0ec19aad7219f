/*
 * Resolves sprite names to parsed sprites through a cache that lasts for the run. indexSpriteFiles
 * must run first to build the directory. getSprite then loads and parses each file once under its
 * file name and keeps the file's bytes beside the sprite, so loadCollection can later read a
 * collection's images from them.
 */
#include "common/spritecache.h"

#include "common/fail.h"
#include "common/resources.h"

void indexSpriteFiles(SpriteCache& cache, const ResourceIndex& index, const std::string& spritesRoot)
{
    cache.indexed = index.isMounted() || !spritesRoot.empty();
    if (cache.indexed)
        cache.directory = buildAssetDirectory(index, spritesRoot, "sprites/", ".spr");
}

CachedSprite* getSprite(SpriteCache& cache, ResourceIndex& index, const std::string& name, std::string& err)
{
    // The cache key is the file name, so two names that spriteFileName maps to one file share a
    // single slot.
    std::string key = spriteFileName(name);
    auto& slot = cache.cache.get(key, [&](std::string& why) -> std::unique_ptr<CachedSprite> {
        if (!cache.indexed) {
            why = "no --sprites directory";
            return nullptr;
        }
        std::string file;
        if (!findAsset(cache.directory, key, file)) {
            why = "not found in sprite directory";
            return nullptr;
        }
        auto loaded = std::make_unique<CachedSprite>();
        if (!index.readFile(file, loaded->bytes, why))
            return nullptr;
        if (!parseSprite(loaded->bytes, loaded->sprite, false, why))
            return nullptr;
        return loaded;
    });
    // The kept error is reported again on every later request for the same key.
    if (!slot.value)
        fail(err, slot.error);
    return slot.value.get();
}

bool loadCollection(CachedSprite& sprite, size_t collection)
{
    return loadCollectionImages(sprite.sprite, sprite.bytes, collection);
}
