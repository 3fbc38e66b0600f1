#pragma once
// Ground-like scenes for the triangle collector: square tiles of unit cells in the z = 0 plane,
// placed by translation, their triangles facing up (+z), and a camera looking straight down.
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiNode.h"

#include <cstdint>

// A tile of cells x cells unit squares (2 triangles each) with its corner at (x, y).
NiTriShape* MakeGroundTile(std::uint32_t cells, float x, float y);
// tiles x tiles such tiles side by side from (0, 0), under one node, updated.
NiNode* MakeGround(std::uint32_t tiles, std::uint32_t cells);
// A camera at (x, y, height) looking down (-z) with +y up, seeing half extents (halfX, halfY)
// on the ground.
NiCamera* MakeCameraLookingDown(float x, float y, float height, float halfX, float halfY);
