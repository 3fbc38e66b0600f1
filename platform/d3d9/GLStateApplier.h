#pragma once
// Turns Direct3D render and sampler states into GL state, remembering what GL already has so
// that a repeated value costs no GL call.
#include "platform/d3d9/DeviceState.h"

#include <cstdint>

namespace d3d9
{
struct TargetInfo
{
    bool depth;     // a depth-stencil surface is bound
    bool stencil;   // and it has stencil bits
    UINT depthBits; // for the depth-bias scale
    UINT colourTargets;
    // Targets whose format has no alpha keep an alpha of one, as Direct3D reads it back.
    bool opaque[kMaxRenderTargets];
};

class GLStateApplier
{
public:
    GLStateApplier();

    // Forget everything GL is believed to hold (after a reset or foreign GL calls).
    void Invalidate();
    void ForgetTextures();
    void Apply(const DeviceState& state, const TargetInfo& targets);
    // Before a clear: writes everywhere, no scissor (the caller sets its own).
    void PrepareForClear();
    // Before a framebuffer blit: no scissor.
    void PrepareForBlit();
    void UseProgram(unsigned program);
    void BindTexture(UINT unit, unsigned target, unsigned name);
    void ApplySampler(UINT unit, unsigned sampler, const DWORD* states, bool mipmapped);
    void EnableAttributes(std::uint32_t mask);

private:
    enum Slot
    {
        kBlend,
        kBlendSrc,
        kBlendDst,
        kBlendSrcAlpha,
        kBlendDstAlpha,
        kBlendOp,
        kBlendOpAlpha,
        kBlendColour,
        kDepthTest,
        kDepthFunc,
        kDepthMask,
        kStencilTest,
        kStencilFrontFunc,
        kStencilFrontRef,
        kStencilFrontMask,
        kStencilBackFunc,
        kStencilBackRef,
        kStencilBackMask,
        kStencilFrontFail,
        kStencilFrontZFail,
        kStencilFrontPass,
        kStencilBackFail,
        kStencilBackZFail,
        kStencilBackPass,
        kStencilWriteMask,
        kCull,
        kCullFace,
        kPolygonMode,
        kScissor,
        kScissorX,
        kScissorY,
        kScissorW,
        kScissorH,
        kViewportX,
        kViewportY,
        kViewportW,
        kViewportH,
        kDepthNear,
        kDepthFar,
        kColourMask0,
        kColourMask1,
        kColourMask2,
        kColourMask3,
        kPolygonOffset,
        kOffsetFactor,
        kOffsetUnits,
        kProgram,
        kSlotCount
    };
    bool Changed(Slot slot, std::uint32_t value);

    std::uint32_t m_values[kSlotCount];
    bool m_known[kSlotCount];
    unsigned m_textureTarget[kSamplerSlots];
    unsigned m_textureName[kSamplerSlots];
    DWORD m_samplerStates[kSamplerSlots][kSamplerStateCount];
    bool m_samplerMipmapped[kSamplerSlots];
    bool m_samplerKnown[kSamplerSlots];
    std::uint32_t m_attributes = 0;
    bool m_attributesKnown = false;
};
} // namespace d3d9
