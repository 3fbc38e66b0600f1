#pragma once
// The overlays a camera draws over its scene: screen polygons and screen textures.
#include "engine/main/NiScreenPolygon.h"
#include "engine/main/NiScreenTexture.h"
