#pragma once
// Turning the compiler's numbering of a binary shader into Direct3D 9: render states, texture-stage
// and sampler states with their values, and packing definitions into shader declarations. What
// Direct3D 9 cannot express is dropped entry by entry.
#include <cstdint>

class NSBPackingDef;
class NSBStateGroup;
class NiD3DRendererServices;
class NiD3DShaderDeclaration;
class NiD3DTextureStage;
class RenderStateSet;

namespace NSBStateConversion
{
// The Direct3D 9 render state of a compiler state number; false for states it lacks.
bool ConvertRenderState(std::uint32_t state, std::uint32_t& d3dState);
// The Direct3D 9 value of a compiler state's value; false for values it lacks.
bool ConvertRenderStateValue(std::uint32_t state, std::uint32_t value, std::uint32_t& d3dValue);
bool ConvertTextureStageState(std::uint32_t state, std::uint32_t& d3dState);
// By the Direct3D 9 texture-stage state.
bool ConvertTextureStageValue(std::uint32_t d3dState, std::uint32_t value, std::uint32_t& d3dValue);
// Sampler states keep their numbers (0 address U ... 12 displacement-map offset).
bool ConvertSamplerState(std::uint32_t state, std::uint32_t& samplerState);
bool ConvertSamplerValue(std::uint32_t samplerState, std::uint32_t value, std::uint32_t& d3dValue);

// Each applicable entry that converts goes into the set with its save flag; false only for a
// group without entries.
bool SetupRenderStateGroup(const NSBStateGroup& group, RenderStateSet& set);
// Into the stage's stage-state set; the coordinate index becomes the stage's coordinate word.
bool SetupTextureStageGroup(const NSBStateGroup& group, NiD3DTextureStage& stage);
bool SetupSamplerStateGroup(const NSBStateGroup& group, NiD3DTextureStage& stage);

// A Direct3D 9 declaration with the definition's entries (a new run of entry numbers at every
// change of stream); null when the renderer cannot make one or an entry uses stream 64 or above.
NiD3DShaderDeclaration* CreateShaderDeclaration(const NSBPackingDef& definition, NiD3DRendererServices* renderer);
// The Direct3D 9 declaration type of a packing type; 0xFFFFFFFF for types it lacks.
std::uint32_t ConvertPackingType(std::uint32_t type);
} // namespace NSBStateConversion
