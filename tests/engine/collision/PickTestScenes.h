#pragma once
// Small scenes for the picker: squares of two triangles lying flat, front face up, so a ray going
// straight down meets their front faces.
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriStrips.h"
#include "engine/main/scene/NiNode.h"

#include <initializer_list>

// Corners (x -+ half, y -+ half) at the height, counter-clockwise from above: triangles (0, 1, 2)
// and (0, 2, 3). Per corner k: texture (k, 10 k), colour (k / 4, 1, 0, 1), normal tilted by k.
NiTriShape* MakeSquare(float x, float y, float height, float half = 1.0f, bool faceDown = false);
// The same square as one strip of four corners.
NiTriStrips* MakeSquareStrip(float x, float y, float height, float half = 1.0f);
NiNode* MakeNode(std::initializer_list<NiAVObject*> children);
// Straight down onto (x, y) from height 10.
inline NiPoint3 DownFrom(float x, float y)
{
    return {x, y, 10.0f};
}
inline const NiPoint3 Down{0.0f, 0.0f, -1.0f};
