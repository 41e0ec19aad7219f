#pragma once
// The frame rule shared by every per-frame list of the command line
// ("N:<verb>:<args>", and "N:<path>" for screenshots): an entry fires in the
// frame whose counter equals its N, and only when it holds a ':' that is not
// its last character, so "5:" never fires.
#include <cstdint>
#include <string_view>

// N read as a decimal integer from the start of the text, like strtoll:
// leading blanks and a sign allowed, 0 when no digits follow, saturated.
int64_t eventFrame(std::string_view entry);

bool eventFiresAt(std::string_view entry, int64_t frame);

// The text after the first ':' (empty when there is none).
std::string_view afterFirstColon(std::string_view entry);
