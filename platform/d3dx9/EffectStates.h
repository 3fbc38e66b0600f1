#pragma once
// State assignments of effect passes and sampler blocks, turned into the Direct3D calls they
// stand for: the state's number and how its value is read.
#include "platform/d3dx9/EffectModel.h"

#include <string>

namespace d3dx9
{
enum class StateKind
{
    Render,
    Stage,       // texture-stage state of stage `index`
    Sampler,     // sampler state of sampler `index` (or of the sampler being described)
    Texture,     // Texture[n] in a pass, Texture in a sampler block
    SamplerSlot, // Sampler[n] = (sampler parameter)
    VertexShader,
    PixelShader,
    Transform, // WorldTransform[n], ViewTransform, ProjectionTransform, TextureTransform[n]
};

enum class ValueKind
{
    Dword,  // a number, a boolean or an enumeration value
    Float,  // stored as the float's bits
    Colour, // four floats packed as A8R8G8B8, or a number
    Object, // texture, sampler, shader or matrix parameter
};

struct ResolvedState
{
    StateKind kind = StateKind::Render;
    ValueKind valueKind = ValueKind::Dword;
    DWORD index = 0;         // stage, sampler, or transform slot
    DWORD id = 0;            // render, stage, sampler state or transform number
    DWORD value = 0;         // constants
    std::string parameter;   // when the value comes from a parameter
    int compiledShader = -1; // index of the pass's compiled shader, when `compile` was used
};

// False with a message for a state name or value this layer does not know.
bool ResolveState(const StateAssignment& assignment, bool inSamplerBlock, ResolvedState& out, std::string& error);
// Packs (r, g, b, a) floats into A8R8G8B8.
DWORD PackColour(const float* rgba, std::size_t count);
} // namespace d3dx9
