#pragma once
// The way tool on the bundled free-play park, for the tests and benchmarks of dragged ways: the
// park loaded as a location with its own ground mesh, the game's systems a drag needs started as
// in a run (the terrain on a device that draws water, collision, economy, build system and tools,
// terraform system, way tiles, the build and terrain hooks), the terrain's brush the ground tool
// "pathgravel" with extents of 100, and the gravel way's build object registered at the start
// point. Set the log folder first.
#include "base/GameObject/GameObjectPtr.h"
#include "engine/main/math/NiPoint3.h"

#include <cstdint>

class FolderFileIndex;

namespace testsupport
{
// False when a step fails (what started is stopped by StopBundledWayTool all the same). With an
// index of the bundled data, objects take their graphic variables from their types as in a run
// (sizes from "size"), the level's objects included.
bool StartBundledWayTool(std::int32_t numTiles, std::int64_t deposit, const NiPoint3& start, GameObjectPtr& way,
                         FolderFileIndex* graphics = nullptr);
// Resets the hooks, destroys the singletons and lets the path-finding module and the bundled
// data go.
void StopBundledWayTool();
} // namespace testsupport
