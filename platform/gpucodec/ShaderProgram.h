#pragma once
// A compiled shader as the D3DX layer hands it to the device: the DX9-shaped token stream holds a
// version token, comment blocks ("CTAB" with a real constant table, "GLSL" with the GLSL 330
// source, "MNIN" with the vertex inputs by semantic) and the end token.
//
// What the device does with it: every float constant register c<i> of the stage is element i of
// the uniform array "dx_vs_c" (vertex) or "dx_ps_c" (pixel), so SetVertexShaderConstantF /
// SetPixelShaderConstantF upload straight into it; sampler s<i> is the sampler uniform named as
// the CTAB constant whose register is i (the device sets its unit with glUniform1i); vertex inputs carry no location
// and are bound by the names in "MNIN"; varyings link by name ("dx_v_<SEMANTIC><index>"); pixel outputs COLOR<n> use
// location n. The vertex program already flips y and maps depth from 0..w to -w..w for rendering
// into the device's y-flipped targets; the device sets the uniform "dx_HalfPixel" to
// (1/width, -1/height) of the viewport for Direct3D's pixel-centre convention (it is added before the y flip).
#include "platform/gpucodec/ShaderConstantTypes.h"
#include "platform/win32/Win32Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gpucodec
{
struct ShaderConstant
{
    std::string name;
    D3DXPARAMETER_CLASS cls = D3DXPC_SCALAR;
    D3DXPARAMETER_TYPE type = D3DXPT_FLOAT;
    UINT rows = 1;
    UINT columns = 1;
    UINT elements = 1;
    D3DXREGISTER_SET registerSet = D3DXRS_FLOAT4;
    UINT registerIndex = 0;
    UINT registerCount = 1;
    std::vector<float> defaults; // registerCount * 4 floats, or empty
};

struct ShaderInput
{
    BYTE usage = 0;
    BYTE usageIndex = 0;
    std::string name; // GLSL attribute name
};

struct ShaderProgram
{
    DWORD version = 0;  // D3DVS_VERSION / D3DPS_VERSION
    std::string target; // "vs_3_0", ...
    std::string glsl;
    std::vector<ShaderConstant> constants;
    std::vector<ShaderInput> inputs;
};

std::vector<DWORD> SerializeProgram(const ShaderProgram& program);
// False for a stream without our GLSL block (real DX9 byte code, or damaged data).
bool ParseProgram(const DWORD* tokens, std::size_t count, ShaderProgram& program);
// Size in DWORDs up to and including the end token; 0 when none is found within `limit`.
std::size_t ShaderTokenCount(const DWORD* tokens, std::size_t limit = 1u << 20);
// The raw bytes of a comment block with the FourCC, or false.
bool FindCommentBlock(const DWORD* tokens, std::size_t count, DWORD fourCC, std::vector<std::uint8_t>& data);
// Constants of a "CTAB" block.
bool ParseConstantTable(const std::uint8_t* data, std::size_t size, std::vector<ShaderConstant>& constants,
                        std::string& target);
std::vector<std::uint8_t> BuildConstantTable(const std::vector<ShaderConstant>& constants, const std::string& target);
} // namespace gpucodec
