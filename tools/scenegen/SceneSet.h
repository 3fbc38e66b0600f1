#pragma once
// The scenes the build generates for the bundled data, in a fixed order.
#include "tools/scenegen/GeneratedScene.h"

#include <vector>

std::vector<GeneratedScene> BuildSceneSet();
