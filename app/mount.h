#pragma once
// Mounting the resources at start-up and reporting what was mounted.
#include <string>
#include <vector>

// Mounts `assetsRoot` (its archives and loose tree) and then each extra
// archive in order into the process's resource index. Mount errors go to
// stderr as one "resources: ..." line and the run goes on; when anything is
// mounted the summary (and, when verbose, one line per mount) goes to stdout.
void mountResources(const std::string& assetsRoot, const std::vector<std::string>& extraArchives, bool verbose);
