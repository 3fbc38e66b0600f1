#pragma once
// How the values of a constant (row after row, element after element) sit in its float4
// registers: column-major matrices by column, row-major matrices by row, vectors and scalars
// one register per element.
#include "platform/gpucodec/ShaderProgram.h"

#include <vector>

namespace d3dx9
{
// Registers for `elements` elements starting at `firstElement`, from as many values as given
// (missing values are zero).
std::vector<float> ConstantRegisters(const gpucodec::ShaderConstant& constant, const float* values, std::size_t count,
                                     UINT elements);
UINT RegistersPerElement(const gpucodec::ShaderConstant& constant);
} // namespace d3dx9
