#pragma once
// The demo core: a small free data set of our own, so the engine can start
// and be tested without the commercial game data.

#include <string>

// Creates `core` (with parents) and writes every demo file into it, replacing
// what is there. On failure returns false and, when `err` is given, says which
// file could not be written.
bool writeDemoCore(const std::string& core, std::string* err);
