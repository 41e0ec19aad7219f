#pragma once
// The named scenes `mkdemo --scene` writes: small loose cores, each built
// to show or test one thing of the world view and the mission loader. The
// golden scenes (floor-white onwards) are the world view's pictures checked
// pixel for pixel by the tests.

#include <string>
#include <vector>

#include "kit/scene.h"

struct DemoScene {
  std::string name;
  kit::Scene (*make)();
};

// Every scene, in the order `mkdemo --scene list` prints them.
const std::vector<DemoScene>& demoScenes();

// Where a scene's mission lies in its core: the same path for every scene.
std::string sceneMissionPath(const std::string& name);

// Writes scene `name` into `core`. False with a message for an unknown name
// (`unknown` set) or a write error.
bool writeScene(const std::string& name, const std::string& core, bool& unknown, std::string& err);
