// kestrune's entry. For now it mounts the game data and reports the mounts;
// the full command line and start-up sequence build on this.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/mount.h"

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::string assets;
    std::string ents = "core";
    std::vector<std::string> archives;
    bool verbose = false;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--assets") == 0 && i + 1 < argc)
            assets = argv[++i];
        else if (std::strcmp(argv[i], "--ents") == 0 && i + 1 < argc)
            ents = argv[++i];
        else if (std::strcmp(argv[i], "--archive") == 0 && i + 1 < argc)
            archives.push_back(argv[++i]);
        else if (std::strcmp(argv[i], "--resources-verbose") == 0)
            verbose = true;
    }
    if (assets.empty())
        assets = ents;
    mountResources(assets, archives, verbose);
    return 0;
}
