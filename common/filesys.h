#pragma once
// The few file-system operations the resource layer needs, kept in one place
// so the rules are the same everywhere: regular files only, symbolic links
// never followed while walking, folders that cannot be opened skipped.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Reads a whole regular file. Errors: "cannot open " + path (also for a
// folder or a special file), "cannot size " + path, "short read on " + path.
bool readRealFile(const std::string& path, std::vector<uint8_t>& out, std::string& err);

// A folder that is not itself a symbolic link.
bool isRealDirectory(const std::string& path);

// The direct children of `folder` that are regular files (links followed),
// sorted by name in byte order. An unreadable folder gives an empty list.
std::vector<std::string> listRegularFiles(const std::string& folder);

struct WalkedFile {
    std::string relative; // below the walk root, "/"-separated, as on disk
    std::string path;     // root + "/" + relative
};

// Every regular file below `root`, recursively, sorted by `relative` in byte
// order. Links (to files or folders) are skipped; so are folders that cannot
// be opened. A root that is not a real folder gives nothing.
std::vector<WalkedFile> walkFiles(const std::string& root);

// ASCII lower-case, and the extension test the resource layer uses everywhere.
std::string lowerAscii(std::string s);
bool hasExtension(const std::string& name, const std::string& lowerExt);
