#pragma once
// The small collision world of the tests and benchmarks of what walks or stands on the ground: the
// path-finding module registered, the collision system started over the terrain that exists (make
// it first) with the flat 800 x 800 ground mesh of GroundMesh.h, its shapes and contexts built and
// searches without a budget. StopCollisionWorld unregisters the module (the systems go with the
// singletons).
namespace testsupport
{
// False when a step fails.
bool StartCollisionWorld();
void StopCollisionWorld();
} // namespace testsupport
