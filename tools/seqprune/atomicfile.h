#pragma once
// Writing a file so that readers see either the old file or the whole new
// one, never a part: the bytes go to a fresh file in the same folder, are
// flushed to disk and then renamed over the target, which POSIX rename
// replaces atomically. That also makes writing over the file the bytes were
// read from safe.
#include <cstdint>
#include <span>
#include <string>

// False on any failure (no folder, no permission, a folder in the way, a full
// disk); the temporary file is then removed and the target is untouched. The
// new file gets the mode a plain create would give it (0666 less the umask).
bool writeFileAtomically(const std::string& path, std::span<const uint8_t> bytes);
