#pragma once
// Properties the generated scenes share.
#include "engine/main/scene/NiAlphaProperty.h"
#include "engine/main/scene/NiMaterialProperty.h"
#include "engine/main/scene/NiStencilProperty.h"
#include "engine/main/scene/NiTexturingProperty.h"

// A base map showing the picture file next to the scene file, repeating in both directions.
NiTexturingProperty* MakeBaseTexture(const char* fileName);
// Plain white-lit material; the game resets the root's ambient colour on load anyway.
NiMaterialProperty* MakeMaterial();
// Cut-out transparency: pixels whose alpha is below half are dropped, nothing is blended, so
// crossed cards need no sorting.
NiAlphaProperty* MakeAlphaTest();
// Both faces drawn, for cards seen from either side.
NiStencilProperty* MakeTwoSided();
