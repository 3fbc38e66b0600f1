#pragma once
// The compiled form of an effect shared by effects and effect compilers: the parameter tree
// with its values, the techniques and passes with their resolved states and shader code.
#include "platform/d3dx9/D3DX9Effect.h"
#include "platform/d3dx9/EffectStates.h"
#include "platform/gpucodec/ShaderProgram.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace d3dx9
{
struct EffectParam
{
    std::string name;
    std::string semantic;
    D3DXPARAMETER_CLASS cls = D3DXPC_SCALAR;
    D3DXPARAMETER_TYPE type = D3DXPT_FLOAT;
    UINT rows = 1;
    UINT columns = 1;
    UINT elements = 0;
    std::vector<float> values; // rows * columns * max(1, elements), row-major
    std::string text;
    IDirect3DBaseTexture9* texture = nullptr; // one reference held
    std::vector<std::unique_ptr<EffectParam>> annotations;
    std::vector<ResolvedState> samplerStates;
    EffectParam* owner = nullptr; // element handles read and write their owner's values
    UINT element = 0;
    std::vector<std::unique_ptr<EffectParam>> elementHandles;

    ~EffectParam();
    UINT ValueCount() const { return rows * columns; }
};

struct EffectPass
{
    std::string name;
    std::vector<std::unique_ptr<EffectParam>> annotations;
    std::vector<ResolvedState> states;
    std::vector<DWORD> vertexCode;
    std::vector<DWORD> pixelCode;
    gpucodec::ShaderProgram vertexProgram;
    gpucodec::ShaderProgram pixelProgram;
    IDirect3DVertexShader9* vertexShader = nullptr;
    IDirect3DPixelShader9* pixelShader = nullptr;
    bool setsVertexShader = false;
    bool setsPixelShader = false;

    ~EffectPass();
};

struct EffectTechnique
{
    std::string name;
    std::vector<std::unique_ptr<EffectParam>> annotations;
    std::vector<std::unique_ptr<EffectPass>> passes;
    std::set<std::string> usedParameters;
};

struct EffectData
{
    std::vector<std::unique_ptr<EffectParam>> parameters;
    std::vector<std::unique_ptr<EffectTechnique>> techniques;
    UINT functions = 0;

    EffectParam* FindParameter(const std::string& name) const;
};

// Reads, compiles and lays out an effect; with a device the pass shaders are created on it.
// False with the compiler's messages, each prefixed with `name`.
bool BuildEffect(const std::string& source, const std::string& includeFolder, const std::string& name,
                 const D3DXMACRO* defines, IDirect3DDevice9* device, EffectData& effect, std::string& errors);
} // namespace d3dx9
