/*
 * Mounts the core folder and then each extra archive into the shared resource index, and gathers
 * every mount error into one stderr line before the stdout summary.
 */
#include "app/mount.h"

#include <cstdio>

#include "common/resources.h"

void mountResources(const std::string& assetsRoot, const std::vector<std::string>& extraArchives, bool verbose)
{
    ResourceIndex& index = resources();
    std::string errors;
    size_t rootArchives = index.mountRoot(assetsRoot, errors);
    for (const std::string& path : extraArchives) {
        std::string err;
        if (!index.mountArchive(path, err))
            errors += (errors.empty() ? "" : "; ") + err;
    }
    if (!errors.empty())
        std::fprintf(stderr, "resources: %s\n", errors.c_str());
    // When nothing at all got mounted, only the error line is printed and no summary follows.
    if (!index.isMounted())
        return;
    std::printf("resources: %zu files from %zu archive(s) + loose tree under %s\n", index.indexedCount(), rootArchives,
                assetsRoot.c_str());
    if (verbose)
        for (const std::string& line : index.listMounts())
            std::printf("resources:   %s\n", line.c_str());
}
