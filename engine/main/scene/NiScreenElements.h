#pragma once
// The overlays a camera draws over its scene: screen polygons and screen textures.
#include "engine/main/scene/NiScreenPolygon.h"
#include "engine/main/scene/NiScreenTexture.h"
