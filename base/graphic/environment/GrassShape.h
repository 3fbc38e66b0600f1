#pragma once
// The dynamic geometry both grass renderers fill: room for a fixed number of blades, four
// vertices and two triangles each, drawn only up to the active counts.
#include "engine/main/core/NiPointer.h"

#include <cstdint>

class NiShader;
class NiTexture;
class NiTriShape;
class NiTriShapeDynamicData;

namespace grass
{
// Vertices 4k..4k+3 and the triangles (4k, 4k+1, 4k+2), (4k, 4k+2, 4k+3) for every blade k;
// opaque white colours, one texture set, normals when asked (they carry the sway data), the
// atlas as base texture. Null when the blades need more than 65535 vertices.
NiTriShape* CreateGrassShape(std::uint32_t blades, bool withNormals, NiTexture* atlas);
NiTriShapeDynamicData* GrassShapeData(const NiTriShape& shape);
// The named shader of the shader system on the shape; false (with the system's log line) when
// there is none.
bool AttachGrassShader(NiTriShape& shape, std::int32_t shaderNumber);
// The texture of slot 5 (the shadow map the grass shaders sample).
void PutGrassShadowMap(NiTriShape& shape, NiTexture* texture);
} // namespace grass
