/*
 * Fills AssetDirectory maps either from the mounted resource index or from a sorted walk of
 * folders on disk, then answers lookups against those maps. buildAssetDirectory uses the index
 * when it is mounted, while buildInterfaceDirectory uses it only when an archive is counted; both
 * fall back to walking. findAsset folds the query once, tries it whole, then tries it without the
 * directory's prefix.
 */
#include "common/assetdir.h"

#include "common/filesys.h"
#include "common/resources.h"

namespace {

const char* const kInterfaceFolders[] = {"gui", "locale", "tables"};

bool startsWith(const std::string& s, const std::string& head)
{
    // compare clamps the length to s, so a shorter s compares unequal instead of throwing.
    return s.compare(0, head.size(), head) == 0;
}

void addIndexed(const ResourceIndex& index, const std::string& prefix, const std::string& extension,
                AssetDirectory& dir)
{
    for (const auto& [name, entry] : index.entries()) {
        std::string target;
        // Entries the index cannot resolve are left out.
        if (startsWith(name, prefix) && hasExtension(name, extension) && index.resolve(name, target))
            dir.files.emplace(name, target);
    }
}

// Keys are `keyPrefix` + the path below `folder`; emplace keeps the first of
// two names that differ only in case, as the walk is sorted.
void addWalked(const std::string& folder, const std::string& keyPrefix, const std::string& extension,
               AssetDirectory& dir)
{
    for (const WalkedFile& f : walkFiles(folder))
        if (hasExtension(f.relative, extension))
            dir.files.emplace(lowerAscii(keyPrefix + f.relative), f.path);
}

std::string folderOf(const std::string& root, const std::string& sub)
{
    if (root.empty())
        return sub;
    // A slash is added only when missing, so "data" and "data/" both give "data/gui".
    return root.back() == '/' ? root + sub : root + "/" + sub;
}

} // namespace

AssetDirectory buildAssetDirectory(const ResourceIndex& index, const std::string& root, const std::string& prefix,
                                   const std::string& extension)
{
    AssetDirectory dir{root, lowerAscii(prefix), lowerAscii(extension), {}};
    if (index.isMounted()) {
        if (dir.root.empty())
            dir.root = "<resources>";
        addIndexed(index, dir.prefix, dir.extension, dir);
    } else {
        // Walked keys carry no prefix, which is why findAsset retries without it.
        addWalked(root, "", dir.extension, dir);
    }
    return dir;
}

AssetDirectory buildInterfaceDirectory(const ResourceIndex& index, const std::string& root)
{
    AssetDirectory dir{root, "", "", {}};
    for (const char* folder : kInterfaceFolders) {
        std::string prefix = std::string(folder) + "/";
        if (index.archiveCount() > 0)
            addIndexed(index, prefix, "", dir);
        else
            addWalked(folderOf(root, folder), prefix, "", dir);
    }
    if (index.archiveCount() > 0 && dir.root.empty())
        dir.root = "<resources>";
    return dir;
}

bool findAsset(const AssetDirectory& dir, const std::string& name, std::string& path)
{
    std::string key = foldName(name);
    auto it = dir.files.find(key);
    // With prefix "entities/", the name "entities/a.ent" is tried whole, then as "a.ent".
    if (it == dir.files.end() && !dir.prefix.empty() && startsWith(key, dir.prefix))
        it = dir.files.find(key.substr(dir.prefix.size()));
    if (it == dir.files.end())
        return false;
    path = it->second;
    return true;
}

std::string spriteFileName(const std::string& name)
{
    std::string s = name;
    for (char& c : s)
        if (c == '\\')
            c = '/';
    // "guard" becomes "guard.spr", while "a.SPR" is kept as it is.
    if (!hasExtension(s, ".spr"))
        s += ".spr";
    return s;
}
