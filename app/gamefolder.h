#pragma once
// Finding the user's copy of the game when kestrune starts with no
// arguments: the remembered folder, the program's folder, the current
// folder, and as a last resort the user's choice in a folder picker.
#include <functional>
#include <optional>
#include <string>

struct StartPaths {
    std::string coreFolder; // absolute
    std::string savesFolder;
    std::string logPath;
};

enum class PickOutcome { Picked, Cancelled, Unavailable };

struct PickResult {
    PickOutcome outcome = PickOutcome::Unavailable;
    std::string folder;
};

// What the search asks of the desktop, as a record of calls so that tests
// can script every answer.
struct FolderPrompts {
    std::string prefFolder; // the preference folder, trailing separators removed; empty when unknown
    std::string baseFolder; // the program's folder, the same way
    // Shows the question with "Quit" (id 0) and "Choose folder…" (id 1);
    // returns the id pressed, or -1 when no box can be shown.
    std::function<int(const std::string& text)> ask;
    std::function<PickResult(const std::string& title)> pick;
    std::function<void(const std::string& text)> errorBox;
};

extern const char* const kAskText;
extern const char* const kNoPickerText;
extern const char* const kPickerTitle;

// The core folder for `candidate`: the candidate itself when it directly
// holds a .mgt file (extension in any case), else its first subfolder (in
// byte order) named "core" in any case that does. Empty when neither.
std::string findCoreFolder(const std::string& candidate);

// The search. Nothing when the user quit or no folder could be asked for.
std::optional<StartPaths> locateGameFolder(const FolderPrompts& prompts);

// zenity, else kdialog, when one is on PATH; Unavailable otherwise.
PickResult pickFolderWithDesktopTool(const std::string& title);

// The desktop's prompts: SDL's paths and message boxes, and zenity or
// kdialog as the folder picker when one is on PATH.
FolderPrompts desktopPrompts();
