/*
 * Turns an interface root into a table from normalised relative names to openable names, then
 * reads files and decodes cached pictures through it. buildUiFileIndex fills the table and records
 * whether it came from walking the disk (no archive mounted) or from the resource index, which
 * must outlive the result. Every lookup first passes the caller's name through indexKey, so case
 * and slash style never matter. getImage goes through the cache, then imageFileName, readUiFile
 * and the decoder, and keeps failures as well as successes.
 */
#include "ui/fileindex.h"

#include <algorithm>
#include <memory>

#include "common/fail.h"
#include "common/filesys.h"
#include "common/imagefile.h"
#include "common/resources.h"

namespace {

// Lower-cases and turns backslashes into slashes, e.g. "GUI\Back\Bar.ZAR" becomes
// "gui/back/bar.zar".
std::string indexKey(const std::string& relative)
{
    std::string key = lowerAscii(relative);
    for (char& c : key)
        if (c == '\\')
            c = '/';
    return key;
}

bool endsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A walked entry maps to root + "/" + its name on disk; the part below the
// root keeps the name's real case.
std::string belowRoot(const std::string& path, const std::string& root)
{
    // The min keeps substr in range when the path is shorter than the root; e.g. root "/data" and
    // path "/data/gui/a.png" give "gui/a.png".
    std::string rel = path.substr(std::min(root.size(), path.size()));
    if (!rel.empty() && rel[0] == '/')
        rel.erase(0, 1);
    return rel;
}

bool loadImage(UiFileIndex& files, const std::string& name, Image& image, std::string& err)
{
    std::vector<uint8_t> bytes;
    std::string why;
    if (!readUiFile(files, imageFileName(files, name), bytes, why) || !decodeImageFile(bytes, image, why))
        return fail(err, name + ": " + why);
    if (!image.valid)
        return fail(err, name + ": zero-sized image");
    return true;
}

} // namespace

UiFileIndex buildUiFileIndex(ResourceIndex& resources, const std::string& root)
{
    UiFileIndex files;
    files.dir = buildInterfaceDirectory(resources, root);
    // Without a mounted archive the directory came from walking the disk, and reads must go there
    // too.
    files.walked = resources.archiveCount() == 0;
    files.resources = &resources;
    return files;
}

std::string resolve(const UiFileIndex& files, const std::string& relative)
{
    auto it = files.dir.files.find(indexKey(relative));
    return it == files.dir.files.end() ? std::string() : it->second;
}

bool contains(const UiFileIndex& files, const std::string& relative)
{
    return files.dir.files.count(indexKey(relative)) != 0;
}

bool readUiFile(const UiFileIndex& files, const std::string& relative, std::vector<uint8_t>& out,
                std::string& err)
{
    std::string key = indexKey(relative);
    auto it = files.dir.files.find(key);
    if (it == files.dir.files.end())
        return fail(err, "cannot open " + relative);
    if (!files.walked)
        return files.resources->readAsset(key, files.dir.root, out, err);
    // The walk went through the root itself, so its files are read from
    // there, through an index with nothing mounted: the process's index may
    // hold another root's loose files under the same names.
    ResourceIndex belowTheRoot;
    return belowTheRoot.readAsset(belowRoot(it->second, files.dir.root), files.dir.root, out, err);
}

std::string imageFileName(const UiFileIndex& files, const std::string& name)
{
    // Names under 5 characters, names the index already holds, and names ending in .zar or .png in
    // any case are returned unchanged; e.g. an unindexed "gui/back/bar" becomes
    // "gui/back/bar.zar".
    if (contains(files, name) || name.size() < 5)
        return name;
    std::string lower = indexKey(name);
    if (endsWith(lower, ".zar") || endsWith(lower, ".png"))
        return name;
    return name + ".zar";
}

const Image& getImage(UiFileIndex& files, const std::string& name, std::string* why)
{
    // The loader hands back an image even when loading fails, so every slot has a value to return;
    // the failure text is kept in the slot.
    AssetCache<Image>::Slot& slot = files.images.get(name, [&files, &name](std::string& err) {
        auto image = std::make_unique<Image>();
        loadImage(files, name, *image, err);
        return image;
    });
    if (why)
        *why = slot.error;
    return *slot.value;
}
