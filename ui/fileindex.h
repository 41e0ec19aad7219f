#pragma once
// The interface file index and its image cache.
//
// The index maps every file under gui/, locale/ and tables/ by its normalised
// name (lower case, forward slashes, relative to the interface root, e.g.
// "gui/back/game_bar_long.zar") to the name the resource layer opens it by.
// With an archive mounted it is taken from the mounted name space; otherwise
// the folders under the root are walked.
//
// Every picture the interface draws is asked for by name every frame and
// loaded only the first time; a name that failed stays cached as an invalid
// image, so a missing picture is searched for once per run.
//
// Ownership: the index owns its cache; images returned by getImage stay valid
// and unchanged for the index's life. The resource index it was built from is
// not owned and must outlive it.
#include <cstdint>
#include <string>
#include <vector>

#include "common/assetcache.h"
#include "common/assetdir.h"
#include "common/image.h"

class ResourceIndex;

struct UiFileIndex {
    AssetDirectory dir;
    bool walked = false;                  // built from the disk under dir.root
    ResourceIndex* resources = nullptr;   // read through when not walked
    AssetCache<Image> images;             // by the name asked for
};

UiFileIndex buildUiFileIndex(ResourceIndex& resources, const std::string& root);

// The mapped name of a relative path (backslashes and case do not matter),
// or "" when the index does not hold it.
std::string resolve(const UiFileIndex& files, const std::string& relative);
bool contains(const UiFileIndex& files, const std::string& relative);

// Reads an indexed file whole with readAsset, so nothing outside the roots
// can be opened. Error: "cannot open " + relative when the index lacks it, or
// the reader's message.
bool readUiFile(const UiFileIndex& files, const std::string& relative, std::vector<uint8_t>& out,
                std::string& err);

// The file an image name stands for: the name itself, or, when the index
// lacks it and it has at least 5 characters and ends neither in ".zar" nor in
// ".png", the name + ".zar" (the game names many of its ZARs without one).
std::string imageFileName(const UiFileIndex& files, const std::string& name);

// The picture for `name`, decoded by its content (ZAR, PNG, JPEG) and cached
// by `name` for the rest of the run, good or bad. When it failed, `why` (if
// given) gets name + ": " + the reader's or decoder's message.
const Image& getImage(UiFileIndex& files, const std::string& name, std::string* why = nullptr);
