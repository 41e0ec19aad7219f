#pragma once
// --image-dump <name>[:<out.png>]: loads pictures through the interface's
// image cache, as the screens would, prints what each one is and writes it
// out as PNG when asked to.
#include <cstddef>
#include <string>
#include <vector>

struct Interface;

// One "IMAGE" line per argument (two with an output file that was written or
// failed). `ui` is null when the interface did not load; every image then
// fails. Returns the number of failures.
size_t runImageDumps(Interface* ui, const std::vector<std::string>& args);
