#pragma once
// AssetDirectory: the lenient per-kind lookup (tiles, sprites, entity files,
// interface files) over the resource index or, when nothing is mounted, over
// a folder on disk.
//
// With a non-empty index a directory lists every indexed name that begins
// with its prefix and ends with its extension, under the full name, mapped
// to what resolve() gives (a handle or a loose path). With an empty index
// the root folder is walked (sorted, links not followed, unreadable folders
// skipped) and names are relative to the root, lower-cased; of two names
// that differ only in case the first found stays.
#include <map>
#include <string>
#include <vector>

class ResourceIndex;

struct AssetDirectory {
    std::string root;      // shown as "<resources>" when built from an index with no root
    std::string prefix;    // lower case, e.g. "entities/"; empty for the interface directory
    std::string extension; // lower case, e.g. ".ent"; empty matches every file
    std::map<std::string, std::string> files; // normalised name -> real path or resource handle
};

AssetDirectory buildAssetDirectory(const ResourceIndex& index, const std::string& root, const std::string& prefix,
                                   const std::string& extension);

// The interface's directory: every file under "gui/", "locale/" and
// "tables/". It uses the index only when an archive is mounted; otherwise it
// walks those three folders under `root` (keys keep the folder: "gui/a.zar").
AssetDirectory buildInterfaceDirectory(const ResourceIndex& index, const std::string& root);

// Looks `name` up as given (backslashes to "/", lower case, the absolute
// "/core/" cut), then without the directory's prefix, so that
// "entities/a.ent" is found in a directory rooted at the entities folder.
bool findAsset(const AssetDirectory& dir, const std::string& name, std::string& path);

// Backslashes to "/", and ".spr" appended unless already there in any case.
std::string spriteFileName(const std::string& name);
