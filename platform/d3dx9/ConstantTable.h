#pragma once
// ID3DXConstantTable over the constant table of a compiled shader. Values go to the device's
// float registers of the shader's stage; column-major matrices are written transposed, as the
// shader reads them by column.
#include "platform/d3dx9/D3DX9Shader.h"
#include "platform/gpucodec/ShaderProgram.h"

#include <memory>
#include <vector>

namespace d3dx9
{
// Null when the constants cannot be described (damaged table).
ID3DXConstantTable* CreateConstantTable(const std::vector<gpucodec::ShaderConstant>& constants,
                                        const std::string& target, const std::vector<std::uint8_t>& rawTable);
} // namespace d3dx9
