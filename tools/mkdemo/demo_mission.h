#pragma once
// The demo core's entity templates and its first mission.

#include "kit/tree.h"

kit::TreeEntry demoAsh();
kit::TreeEntry demoWren();
kit::TreeEntry demoRaider();
kit::TreeEntry demoCrate();
kit::TreeEntry demoLamp();
kit::TreeEntry demoTorch();
kit::TreeEntry demoMission();
