#pragma once
// The engine values an effect parameter's semantic names (matrices of the camera, world and skin,
// texture transforms, material colours, time), computed as the vertex constant map computes them,
// for writing through the effect instead of into registers.
#include "engine/main/core/NiPointer.h"
#include "engine/renderer/shaders/NiD3DShaderConstantMap.h"

class EffectDefinedValues : public NiD3DSCM_Vertex
{
public:
    explicit EffectDefinedValues(NiD3DRendererServices* renderer) : NiD3DSCM_Vertex(renderer) {}

    // The matrix of ids 1-32 and 37-68 as the registers take it (transposed ids transposed);
    // false when its source is missing.
    using NiD3DShaderConstantMap::ComputeMatrix;
    // The vector of ids 73-77 and 82-86; a non-zero code when the source is missing.
    using NiD3DShaderConstantMap::ComputeVector;
};

using EffectDefinedValuesPtr = NiPointer<EffectDefinedValues>;
