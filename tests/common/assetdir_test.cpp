/*
 * Tests how asset directories are built from a mounted ResourceIndex, or from a disk folder when
 * nothing is mounted. findAsset maps backslashed, mixed-case or full drive paths onto lower-case
 * slash keys. An archived entry resolves to byte 1 followed by its key, and a loose file resolves
 * to its disk path. Also checks spriteFileName, and that AssetCache loads each key once, keeps
 * failures and keeps slot addresses stable.
 */
#include <gtest/gtest.h>

#include "common/assetcache.h"
#include "common/assetdir.h"
#include "common/resources.h"
#include "kit/tree.h"
#include "kit/zip_writer.h"
#include "tests/support/support.h"

namespace {

using Bytes = std::vector<uint8_t>;
using testing_support::TempDir;

Bytes text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// Names come in the order dir.files iterates, and the expected lists are sorted.
std::vector<std::string> keys(const AssetDirectory& dir)
{
    std::vector<std::string> k;
    for (const auto& [name, path] : dir.files)
        k.push_back(name);
    return k;
}

TEST(AssetDirectory, FromTheIndex)
{
    TempDir dir;
    kit::ZipWriter z;
    z.addStored("Entities\\Items\\Knife.ENT", text("k"));
    z.addStored("entities/notes.txt", text("n"));
    z.addStored("sprites/dog.spr", text("d"));
    // An archive and a loose file both sit under core, so mountRoot adds both. Only names under
    // entities/ ending in .ent in any case are kept, so notes.txt and dog.spr drop out.
    ASSERT_TRUE(z.write(dir / "core/a.mgt"));
    ASSERT_TRUE(kit::writeTree(dir / "core", {{"entities/loose.ent", text("l"), "", false}}));
    ResourceIndex index;
    std::string errors;
    index.mountRoot(dir / "core", errors);

    AssetDirectory ents = buildAssetDirectory(index, "", "entities/", ".ent");
    EXPECT_EQ(ents.root, "<resources>");
    EXPECT_EQ(keys(ents), (std::vector<std::string>{"entities/items/knife.ent", "entities/loose.ent"}));
    std::string path;
    // Lookup folds case and turns backslashes into slashes before matching a key.
    ASSERT_TRUE(findAsset(ents, "ENTITIES\\Items\\knife.ent", path));
    EXPECT_EQ(path, "\x01" "entities/items/knife.ent");
    // A full drive path still resolves through its trailing entities part; the loose file maps to
    // its disk path under core.
    ASSERT_TRUE(findAsset(ents, "C:\\Ashmarch\\Core\\entities\\loose.ent", path));
    EXPECT_EQ(path, dir / "core/entities/loose.ent");
    // Without the entities/ prefix nothing matches, because keys built from the index keep it.
    EXPECT_FALSE(findAsset(ents, "items/knife.ent", path));
    Bytes out;
    std::string err;
    // The value stored under a key is what readFile takes, so the archived entry reads back its
    // single byte.
    ASSERT_TRUE(index.readFile(ents.files["entities/items/knife.ent"], out, err)) << err;
    EXPECT_EQ(out, text("k"));
}

TEST(AssetDirectory, FromTheDiskWhenNothingIsMounted)
{
    TempDir dir;
    ASSERT_TRUE(kit::writeTree(dir / "ents", {
                                                 {"items/Knife.ent", text("upper"), "", false},
                                                 {"items/knife.ENT", text("lower"), "", false},
                                                 {"readme.txt", text("r"), "", false},
                                             }));
    ResourceIndex empty;
    // With an empty index the disk root is walked instead. Keys lose the entities/ prefix, names
    // are lower-cased, and only .ent files of either case are kept.
    AssetDirectory ents = buildAssetDirectory(empty, dir / "ents", "entities/", ".ent");
    EXPECT_EQ(ents.root, dir / "ents");
    EXPECT_EQ(keys(ents), (std::vector<std::string>{"items/knife.ent"}));
    std::string path;
    // Of two names that differ only in case the first walked stays; the
    // prefix may be left off when the root is the entities folder itself.
    ASSERT_TRUE(findAsset(ents, "entities/items/knife.ent", path));
    EXPECT_EQ(path, dir / "ents/items/Knife.ent");
}

TEST(AssetDirectory, InterfaceFolders)
{
    TempDir dir;
    std::vector<kit::TreeEntry> tree = {
        {"gui/def_style.cfg", text("s"), "", false},     {"locale/gui/gui_text.txt", text("t"), "", false},
        {"tables/races.txt", text("r"), "", false},      {"sprites/dog.spr", text("d"), "", false},
        {"gui/back/Menu.ZAR", text("m"), "", false},
    };
    ASSERT_TRUE(kit::writeTree(dir / "core", tree));
    std::vector<std::string> expected = {"gui/back/menu.zar", "gui/def_style.cfg", "locale/gui/gui_text.txt",
                                         "tables/races.txt"};
    ResourceIndex looseOnly;
    std::string errors;
    looseOnly.mountRoot(dir / "core", errors);
    // The interface directory keeps the gui, locale and tables files and leaves sprites out,
    // whether the files are loose or archived.
    EXPECT_EQ(keys(buildInterfaceDirectory(looseOnly, dir / "core")), expected);

    kit::ZipWriter z;
    for (const kit::TreeEntry& e : tree)
        z.addStored(e.path, e.data);
    ASSERT_TRUE(z.write(dir / "a.mgt"));
    ResourceIndex archived;
    std::string err;
    ASSERT_TRUE(archived.mountArchive(dir / "a.mgt", err));
    AssetDirectory ui = buildInterfaceDirectory(archived, "");
    EXPECT_EQ(keys(ui), expected);
    EXPECT_EQ(ui.root, "<resources>");
}

TEST(SpriteFileName, Cases)
{
    // Backslashes become slashes, and .spr is added unless the name already ends in it in any
    // case; a bare "spr" counts as a name.
    EXPECT_EQ(spriteFileName("Critters\\Dog"), "Critters/Dog.spr");
    EXPECT_EQ(spriteFileName("dog.SPR"), "dog.SPR");
    EXPECT_EQ(spriteFileName("spr"), "spr.spr");
}

TEST(AssetCache, RemembersSuccessAndFailure)
{
    AssetCache<int> cache;
    int loads = 0;
    // Counts its calls and fails with a message, to show that a failure is cached.
    auto missing = [&](std::string& err) -> std::unique_ptr<int> {
        loads++;
        err = "not found in sprite directory";
        return nullptr;
    };
    for (int i = 0; i < 3; i++) {
        auto& slot = cache.get("sprites/dog.spr", missing);
        EXPECT_EQ(slot.value, nullptr);
        EXPECT_EQ(slot.error, "not found in sprite directory");
    }
    // Three gets of the failing key ran the loader once.
    EXPECT_EQ(loads, 1);

    int* first = cache.get("a", [&](std::string&) { loads++; return std::make_unique<int>(7); }).value.get();
    // A loader may ask the cache for other keys; earlier slots stay put.
    for (int i = 0; i < 100; i++)
        cache.get("k" + std::to_string(i), [&](std::string&) { return std::make_unique<int>(i); });
    // The second loader for "a" never runs: the first value stays, and its address survives 100
    // later inserts.
    EXPECT_EQ(cache.get("a", [&](std::string&) { loads++; return std::make_unique<int>(8); }).value.get(), first);
    EXPECT_EQ(*first, 7);
    EXPECT_EQ(loads, 2);
    // A loader that returns null without a message gets "cannot load" followed by the key.
    EXPECT_EQ(cache.get("silent", [](std::string&) { return std::unique_ptr<int>(); }).error, "cannot load silent");
}

} // namespace
