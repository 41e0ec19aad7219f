// mkdemo: writes the kestrune demo core, or one of the small scenes, into a
// folder.

#include <cstdio>
#include <cstring>
#include <string>

#include "demo.h"
#include "scenes.h"

namespace {

int usage() {
  std::fputs("usage: mkdemo <core-folder>\n"
             "       mkdemo --scene NAME <core-folder>\n"
             "       mkdemo --scene list\n",
             stderr);
  return 2;
}

int listScenes() {
  for (const DemoScene& s : demoScenes()) std::printf("%s\n", s.name.c_str());
  return 0;
}

// Prints the written mission's path, which is what a run of the engine needs.
int scene(const std::string& name, const std::string& core) {
  bool unknown = false;
  std::string err;
  if (!writeScene(name, core, unknown, err)) {
    std::fprintf(stderr, "mkdemo: %s\n", err.c_str());
    return unknown ? 2 : 1;
  }
  std::printf("%s/%s\n", core.c_str(), sceneMissionPath(name).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool sceneFlag = argc >= 2 && std::strcmp(argv[1], "--scene") == 0;
  if (sceneFlag && argc == 3 && std::strcmp(argv[2], "list") == 0) return listScenes();
  if (sceneFlag && argc == 4) return scene(argv[2], argv[3]);
  if (sceneFlag || argc != 2) return usage();
  std::string err;
  if (!writeDemoCore(argv[1], &err)) {
    std::fprintf(stderr, "mkdemo: %s\n", err.c_str());
    return 1;
  }
  return 0;
}
