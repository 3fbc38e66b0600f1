#pragma once
// The effect front end: reads preprocessed effect source into parameters, techniques, passes
// and state assignments, and keeps the shader code for the compiler.
#include "platform/d3dx9/EffectModel.h"

#include <string>

namespace d3dx9
{
// False with a message "(line N): ..." when the file cannot be read.
bool ParseEffect(const std::string& preprocessed, EffectSource& effect, std::string& error);
// Class, type, rows and columns of an HLSL type name ("float4x3", "sampler2D", "matrix", ...).
bool DescribeTypeName(const std::string& name, D3DXPARAMETER_CLASS& cls, D3DXPARAMETER_TYPE& type, UINT& rows,
                      UINT& columns);
} // namespace d3dx9
