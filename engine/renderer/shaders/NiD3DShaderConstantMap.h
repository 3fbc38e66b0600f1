#pragma once
// The constants one shader program needs before each draw. A pass holds one map for its vertex
// program and one for its pixel program and has them write their constants through the program
// once per geometry and pass; the maps' entries and their value sources build on this.
#include "engine/main/core/NiPointer.h"
#include "engine/main/core/NiRefObject.h"
#include "engine/main/skinning/NiSkinPartition.h"

#include <cstdint>

class BoundSphere;
class GeometryBufferRecord;
class NiD3DShaderProgram;
class NiDynamicEffectState;
class NiGeometry;
class NiPropertyState;
class NiSkinInstance;
class Transform;

class NiD3DShaderConstantMap : public NiRefObject
{
public:
    // Writes every constant of the map through the program: 0 when each was written or
    // skipped, 1 when one failed.
    virtual std::uint32_t SetShaderConstants(NiD3DShaderProgram* program, NiGeometry* geometry, NiSkinInstance* skin,
                                             NiSkinPartition::Partition* partition, GeometryBufferRecord* rendererData,
                                             NiPropertyState* properties, NiDynamicEffectState* effects,
                                             const Transform& world, const BoundSphere& bound, std::uint32_t pass,
                                             bool shaderLevel) = 0;
};

using NiD3DShaderConstantMapPtr = NiPointer<NiD3DShaderConstantMap>;
