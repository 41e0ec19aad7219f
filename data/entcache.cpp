/*
 * Loads entity templates by EntPath on first request and keeps each result, failures included, in
 * the cache. indexEntityFiles has to run first, since without it every lookup fails with "no
 * --ents directory".
 */
#include "data/entcache.h"

#include "common/bytereader.h"
#include "common/fail.h"
#include "common/resources.h"

void indexEntityFiles(EntityTemplates& t, ResourceIndex& index, const std::string& entsRoot)
{
    t.indexed = index.isMounted() || !entsRoot.empty();
    if (t.indexed)
        t.directory = buildAssetDirectory(index, entsRoot, "entities/", ".ent");
}

const EntityTemplate* getEntityFile(EntityTemplates& t, ResourceIndex& index, const std::string& path,
                                    std::string& err)
{
    // An empty path is rejected before the cache is touched, so it never gets a slot of its own.
    if (path.empty()) {
        fail(err, "no EntPath");
        return nullptr;
    }
    auto& slot = t.cache.get(path, [&](std::string& why) -> std::unique_ptr<EntityTemplate> {
        if (!t.indexed) {
            why = "no --ents directory";
            return nullptr;
        }
        std::string file;
        if (!findAsset(t.directory, path, file)) {
            why = "not found in ent directory";
            return nullptr;
        }
        // The file's bytes are local to this load, unlike the sprite cache, which keeps them with
        // each sprite.
        std::vector<uint8_t> bytes;
        if (!index.readFile(file, bytes, why))
            return nullptr;
        auto tmpl = std::make_unique<EntityTemplate>();
        ByteReader r(bytes);
        if (!readEntityTemplate(r, *tmpl, why))
            return nullptr;
        return tmpl;
    });
    if (!slot.value)
        fail(err, slot.error);
    return slot.value.get();
}
