#pragma once
// The demo core's sprite files: the human every demo actor is drawn with, and
// the crate.

#include "kit/tree.h"

kit::TreeEntry demoHumanSprite();
kit::TreeEntry demoCrateSprite();
