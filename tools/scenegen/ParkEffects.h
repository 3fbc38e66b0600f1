#pragma once
// The park's generated particle effects, each in its own scene file.
#include "tools/scenegen/GeneratedScene.h"

// The oak with leaves drifting down from its crown: particles born on the crown cards (a mesh
// emitter), pulled down and flurried by force fields, pushed off the trunk and gone when they
// reach the ground (special/falling_leaves).
GeneratedScene BuildFallingLeavesScene();
// A chute throwing pebbles, each drawn as a small tumbling stone mesh, that bounce on the ground
// (special/pebbles).
GeneratedScene BuildPebblesScene();
