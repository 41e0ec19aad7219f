/*
 * Finds the folder holding the game's .mgt archives and derives the core, saves and log paths from
 * it. locateGameFolder tries fixed candidates in order and, when none holds archives, loops on the
 * FolderPrompts callbacks: ask, then pick, then check the pick with findCoreFolder. A successful
 * pick is written to a file in the preference folder, where the next start reads it back as a
 * candidate. desktopPrompts binds those callbacks to SDL message boxes and an external folder
 * picker run through spawnAndCapture.
 */
#include "app/gamefolder.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/spawn.h"
#include "common/filesys.h"

const char* const kAskText = "Ashmarch CE plays your own copy of Ashmarch: Marrowgate 1.27.\n\n"
                             "Choose the game's folder: the one with the core folder in it.";
const char* const kNoPickerText = "There's no folder picker on this system.\n\n"
                                  "Put kestrune next to your Ashmarch core folder, or start it with\n"
                                  "kestrune --campaign --assets <path to core>";
const char* const kPickerTitle = "Choose your Ashmarch folder";

namespace {

bool holdsArchive(const std::string& folder)
{
    for (const std::string& name : listRegularFiles(folder))
        if (hasExtension(name, ".mgt"))
            return true;
    return false;
}

// Stops quietly at the first directory error, keeping what was listed so far; names are sorted
// byte-wise so the search order does not depend on the filesystem.
std::vector<std::string> subfolders(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
        if (it->is_directory(ec))
            names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string trimSeparators(std::string s)
{
    // A lone "/" is kept, since the size must stay above 1.
    while (s.size() > 1 && (s.back() == '/' || s.back() == '\\'))
        s.pop_back();
    return s;
}

std::string firstLine(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::string line;
    if (!f || !std::getline(f, line))
        return "";
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    return line;
}

// For a program inside a bundle, "/Games/X.app/Contents/Resources" gives "/Games", the folder
// beside the bundle; any other path gives empty.
std::string bundleParent(const std::string& base)
{
    const std::string tail = ".app/Contents/Resources";
    if (base.size() < tail.size() || base.compare(base.size() - tail.size(), tail.size(), tail) != 0)
        return "";
    return std::filesystem::path(base).parent_path().parent_path().parent_path().string();
}

// When the path cannot be made absolute the input is returned as given, untrimmed.
std::string absoluteNormal(const std::string& folder)
{
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(folder, ec);
    if (ec)
        return folder;
    return trimSeparators(p.lexically_normal().string());
}

StartPaths finish(const std::string& core, const std::string& prefFolder)
{
    StartPaths paths;
    paths.coreFolder = absoluteNormal(core);
    // Without a preference folder the user files live under the core folder itself.
    std::string user = prefFolder.empty() ? paths.coreFolder + "/user/ashmarch-ce" : prefFolder;
    paths.savesFolder = user + "/saves";
    paths.logPath = user + "/kestrune.log";
    return paths;
}

} // namespace

std::string findCoreFolder(const std::string& candidate)
{
    if (candidate.empty())
        return "";
    if (holdsArchive(candidate))
        return candidate;
    for (const std::string& name : subfolders(candidate)) {
        std::string sub = candidate + "/" + name;
        if (lowerAscii(name) == "core" && holdsArchive(sub))
            return sub;
    }
    return "";
}

std::optional<StartPaths> locateGameFolder(const FolderPrompts& p)
{
    std::string remembered = p.prefFolder.empty() ? "" : p.prefFolder + "/game-folder.txt";
    // Order: the program's folder, the folder beside its bundle, the remembered folder, then the
    // working directory; empty entries find nothing.
    std::string candidates[] = {p.baseFolder, bundleParent(p.baseFolder),
                                remembered.empty() ? "" : firstLine(remembered), "."};
    for (const std::string& c : candidates) {
        std::string core = findCoreFolder(c);
        if (!core.empty())
            return finish(core, p.prefFolder);
    }
    std::string text = kAskText;
    for (;;) {
        int answer = p.ask(text);
        // -1 means no box could be shown, so the question goes to stderr instead.
        if (answer < 0) {
            std::fprintf(stderr, "%s\n", text.c_str());
            return std::nullopt;
        }
        // Quit, or any id other than 1, ends the search without a result.
        if (answer != 1)
            return std::nullopt;
        PickResult picked = p.pick(kPickerTitle);
        if (picked.outcome == PickOutcome::Unavailable) {
            std::fprintf(stderr, "%s\n", kNoPickerText);
            p.errorBox(kNoPickerText);
            return std::nullopt;
        }
        // A cancelled or empty pick asks again with the same text.
        if (picked.outcome == PickOutcome::Cancelled || picked.folder.empty())
            continue;
        std::string core = findCoreFolder(picked.folder);
        if (!core.empty()) {
            if (!remembered.empty()) {
                // Remembered only after a pick holds archives, and only when a preference folder
                // is known.
                std::ofstream out(remembered, std::ios::binary | std::ios::trunc);
                out << absoluteNormal(core) << "\n";
            }
            return finish(core, p.prefFolder);
        }
        // A folder without archives re-asks with a message naming it, and that text stays for
        // later rounds.
        text = "That folder doesn't hold Ashmarch' .mgt archives:\n" + picked.folder +
               "\n\nChoose the Ashmarch folder, or the core folder inside it.";
    }
}

namespace {

// Takes ownership of an SDL-allocated string, freeing it, and maps null to empty.
std::string sdlPath(char* path)
{
    std::string s = path ? path : "";
    SDL_free(path);
    return trimSeparators(s);
}

int askWithSdl(const std::string& text)
{
    // Escape presses Quit (id 0) and Return presses the folder button (id 1).
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Quit"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Choose folder\u2026"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = nullptr;
    box.title = "Ashmarch CE";
    box.message = text.c_str();
    box.numbuttons = 2;
    box.buttons = buttons;
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) < 0)
        return -1;
    return pressed;
}

} // namespace

PickResult pickFolderWithDesktopTool(const std::string& title)
{
    std::vector<std::string> argv;
    if (std::string zenity = findOnPath("zenity"); !zenity.empty()) {
        // The first picker found on PATH is used; the second one starts browsing in HOME, or in
        // the root when HOME is unset.
        argv = {zenity, "--file-selection", "--directory", "--title=" + title};
    } else if (std::string kdialog = findOnPath("kdialog"); !kdialog.empty()) {
        const char* home = std::getenv("HOME");
        argv = {kdialog, "--getexistingdirectory", home ? home : "/", "--title", title};
    } else {
        return {PickOutcome::Unavailable, ""};
    }
    SpawnResult r = spawnAndCapture(argv);
    std::string folder = r.out;
    // The printed folder arrives with a trailing newline, stripped here.
    while (!folder.empty() && (folder.back() == '\n' || folder.back() == '\r'))
        folder.pop_back();
    if (!r.started)
        return {PickOutcome::Unavailable, ""};
    // Exit 0 with a folder is a pick; exit 0 with no output, or exit 1, is a cancel; any other
    // code, like a failed start, means no picker.
    if (r.exitCode == 0 && !folder.empty())
        return {PickOutcome::Picked, folder};
    if (r.exitCode == 0 || r.exitCode == 1)
        return {PickOutcome::Cancelled, ""};
    return {PickOutcome::Unavailable, ""};
}

FolderPrompts desktopPrompts()
{
    FolderPrompts p;
    p.prefFolder = sdlPath(SDL_GetPrefPath("Kelpforge", "Ashmarch CE"));
    p.baseFolder = sdlPath(SDL_GetBasePath());
    p.ask = askWithSdl;
    p.pick = pickFolderWithDesktopTool;
    p.errorBox = [](const std::string& text) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Ashmarch CE", text.c_str(), nullptr);
    };
    return p;
}
