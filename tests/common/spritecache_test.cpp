// The sprite cache over a loose sprites folder and over an archive.
#include <gtest/gtest.h>

#include "common/resources.h"
#include "common/spritecache.h"
#include "kit/sprite_writer.h"
#include "kit/tree.h"
#include "kit/zar_writer.h"
#include "kit/zip_writer.h"
#include "tests/support/support.h"

namespace {

using Bytes = std::vector<uint8_t>;
using testing_support::TempDir;

// One sequence named "default" over a single 1 x 1 image of index 0.
Bytes dogSprite()
{
    kit::ZarFile zar{.width = 1, .height = 1};
    zar.payload = kit::zarPayload({{.kind = 1, .count = 1, .data = {0}}});
    kit::SpriteSpec s;
    s.sequences = {{.name = "default", .words = {0}}};
    s.collections = {{.name = "dog", .frames = 1, .directions = 1, .images = {{.zar = kit::zarBytes(zar)}}}};
    return kit::spriteBytes(s);
}

TEST(SpriteCache, LoadsOnceAndRemembersFailures)
{
    TempDir dir;
    // A readable Dog.spr in a subfolder, and a one-byte bad.spr that cannot parse.
    ASSERT_TRUE(kit::writeTree(dir / "core", {{.path = "sprites/Critters/Dog.spr", .data = dogSprite()},
                                              {.path = "sprites/bad.spr", .data = {'x'}}}));
    ResourceIndex index; // nothing mounted: the folder is walked
    SpriteCache cache;
    std::string err;
    // Before indexSpriteFiles there is no directory, so every lookup fails with this message.
    EXPECT_EQ(getSprite(cache, index, "critters/dog", err), nullptr);
    EXPECT_EQ(err, "no --sprites directory");

    indexSpriteFiles(cache, index, dir / "core/sprites");
    // Backslashes, letter case and a missing or present .spr all resolve to one cached entry,
    // returned as the same pointer.
    CachedSprite* dog = getSprite(cache, index, "Critters\\Dog", err);
    ASSERT_NE(dog, nullptr) << err;
    EXPECT_EQ(getSprite(cache, index, "Critters/Dog.spr", err), dog);
    EXPECT_NE(getSprite(cache, index, "critters/DOG.SPR", err), nullptr);
    EXPECT_FALSE(dog->sprite.collections[0].loaded); // tables only
    EXPECT_TRUE(loadCollection(*dog, 0));
    EXPECT_TRUE(dog->sprite.collections[0].images[0].present);

    EXPECT_EQ(getSprite(cache, index, "bad", err), nullptr);
    // A parse failure passes the parser's own message through.
    EXPECT_EQ(err.rfind("not a <sprite> v4 stream", 0), 0u) << err;
    EXPECT_EQ(getSprite(cache, index, "cat", err), nullptr);
    EXPECT_EQ(err, "not found in sprite directory");
    // Once found missing, always missing: a file that appears later is not seen.
    ASSERT_TRUE(kit::writeTree(dir / "core", {{.path = "sprites/cat.spr", .data = dogSprite()}}));
    // Adding the file to the index by hand does not help, because the earlier miss for "cat" was
    // cached.
    cache.directory.files["cat.spr"] = dir / "core/sprites/cat.spr";
    EXPECT_EQ(getSprite(cache, index, "cat", err), nullptr);
    EXPECT_EQ(err, "not found in sprite directory");
}

TEST(SpriteCache, ReadsFromArchives)
{
    TempDir dir;
    kit::ZipWriter z;
    z.addDeflated("Sprites\\Critters\\DOG.SPR", dogSprite());
    ASSERT_TRUE(z.write(dir / "core/a.mgt"));
    ResourceIndex index;
    std::string errors, err;
    index.mountRoot(dir / "core", errors);
    SpriteCache cache;
    // With an empty folder path and a mounted archive, the archive's entries are indexed. Names
    // keep their sprites/ prefix and match despite the backslashes and upper case.
    indexSpriteFiles(cache, index, "");
    CachedSprite* dog = getSprite(cache, index, "sprites/critters/dog", err);
    ASSERT_NE(dog, nullptr) << err;
    EXPECT_EQ(dog->sprite.sequences[0].name, "default");
}

} // namespace
