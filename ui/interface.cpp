#include "ui/interface.h"

#include "common/fail.h"

namespace {

// The default pictures of the four fonts the screens draw with, in the order
// the status names them; the style file may name others once it is read.
const char* const kStatusFonts[] = {
    "gui/font/fnt_monitor.png",
    "gui/font/fnt_lite.png",
    "gui/font/fnt_medium.png",
    "gui/font/fnt_large.png",
};

std::string fontStatus(UiFileIndex& files)
{
    std::string status = "ui: fonts ";
    for (const char* font : kStatusFonts) {
        if (font != kStatusFonts[0])
            status += "/";
        status += std::to_string(getImage(files, font).height);
    }
    return status + " px";
}

} // namespace

bool initInterface(Interface& ui, ResourceIndex& resources, const std::string& root, std::string& err)
{
    ui = Interface{};
    ui.files = buildUiFileIndex(resources, root);
    if (!contains(ui.files, "gui/def_style.cfg") && !contains(ui.files, "gui/back/game_bar_long.zar"))
        return fail(err, root + ": no gui/ tree (extract data/core/gui_0.mgt into it)");
    ui.ready = true;
    ui.status = fontStatus(ui.files);
    return true;
}
