#pragma once
// The interface object: one per program, created empty at start-up and
// initialised once from the interface root. So far it holds the interface
// file index with its image cache; the style, texts and cursors join it.
//
// Ownership: the object owns its index and cache for the whole run. The
// resource index given to initInterface is not owned and must outlive it.
#include <string>

#include "ui/fileindex.h"

class ResourceIndex;

struct Interface {
    UiFileIndex files;
    bool ready = false;  // only a successful initInterface sets it
    std::string status;  // the summary line the shell prints once the interface is up
};

// Builds the file index over `root`. The root must hold an interface tree:
// gui/def_style.cfg or gui/back/game_bar_long.zar; otherwise it fails with
// root + ": no gui/ tree (extract data/core/gui_0.mgt into it)" and the
// interface stays not ready. The status is "ui: fonts " and the pixel heights
// of the normal, lite, medium and large fonts' pictures joined by "/", then
// " px" (0 for a picture that does not load).
bool initInterface(Interface& ui, ResourceIndex& resources, const std::string& root, std::string& err);
