#pragma once
// HLSL semantic names of vertex inputs as vertex declaration usages.
#include "platform/d3d9/D3D9Types.h"

#include <string>

namespace d3dx9
{
// Semantic name ("TEXCOORD3", "POSITION") to declaration usage and index; false when unknown.
bool ParseSemantic(const std::string& semantic, BYTE& usage, BYTE& usageIndex);
} // namespace d3dx9
