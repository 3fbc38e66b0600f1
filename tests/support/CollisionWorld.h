#pragma once
// The small collision world of the tests and benchmarks of what walks or stands on the ground: the
// path-finding module registered, the collision system started over the terrain that exists (make
// it first) with the flat 800 x 800 ground mesh of GroundMesh.h, its shapes and contexts built and
// searches without a budget. StopCollisionWorld unregisters the module (the systems go with the
// singletons).
#include "GroundMesh.h"

namespace testsupport
{
// False when a step fails. groundSide: the ground mesh's side, for what is larger than 800.
bool StartCollisionWorld(int groundSide = kGroundMeshSide);
void StopCollisionWorld();
} // namespace testsupport
