#pragma once
// Everything a device remembers between calls, with the values Direct3D 9 starts from.
#include "platform/d3d9/D3D9Types.h"

#include <cstdint>
#include <map>
#include <vector>

namespace d3d9
{
constexpr UINT kMaxRenderTargets = 4;
constexpr UINT kMaxSamplers = 16;
// Vertex texture samplers (D3DVERTEXTEXTURESAMPLER0..3 = 257..260) live in the slots after the
// pixel samplers; slots are also the GL texture units they are bound to.
constexpr DWORD kVertexSamplerBase = D3DVERTEXTEXTURESAMPLER0;
constexpr UINT kVertexSamplers = 4;
constexpr UINT kSamplerSlots = kMaxSamplers + kVertexSamplers;
// The texture unit past the samplers: uploads and copies bind there, so a draw's bindings stay.
constexpr UINT kUploadTextureUnit = kSamplerSlots;
// Slot of a Direct3D sampler number; kSamplerSlots for numbers that name no sampler.
constexpr UINT SamplerSlot(DWORD sampler)
{
    return sampler < kMaxSamplers ? sampler
           : sampler >= kVertexSamplerBase && sampler < kVertexSamplerBase + kVertexSamplers
               ? kMaxSamplers + (sampler - kVertexSamplerBase)
               : kSamplerSlots;
}
constexpr UINT kMaxStreams = 16;
constexpr UINT kMaxStages = 8;
constexpr UINT kMaxActiveLights = 8;
constexpr UINT kMaxWorldMatrices = 256;
constexpr UINT kStageStateCount = 33;
constexpr UINT kSamplerStateCount = 14;
constexpr UINT kVertexFloatConstants = 256;
constexpr UINT kPixelFloatConstants = 224;
constexpr UINT kIntConstants = 16;
constexpr UINT kBoolConstants = 16;

struct LightSlot
{
    D3DLIGHT9 light{};
    bool enabled = false;
};

struct StreamBinding
{
    UINT offset = 0;
    UINT stride = 0;
    UINT frequency = 1;
};

struct DeviceState
{
    DWORD renderStates[256];
    DWORD stageStates[kMaxStages][kStageStateCount];
    DWORD samplerStates[kSamplerSlots][kSamplerStateCount];
    D3DMATRIX view;
    D3DMATRIX projection;
    D3DMATRIX texture[kMaxStages];
    std::vector<D3DMATRIX> world;
    D3DMATERIAL9 material;
    std::map<DWORD, LightSlot> lights;
    D3DVIEWPORT9 viewport;
    RECT scissor;
    float clipPlanes[6][4];
    StreamBinding streams[kMaxStreams];
    DWORD fvf;
    float vertexFloats[kVertexFloatConstants * 4];
    int vertexInts[kIntConstants * 4];
    BOOL vertexBools[kBoolConstants];
    float pixelFloats[kPixelFloatConstants * 4];
    int pixelInts[kIntConstants * 4];
    BOOL pixelBools[kBoolConstants];
    bool softwareVertexProcessing;

    // Bumped whenever the matching group changes, so programs upload it only then.
    std::uint64_t transformSerial = 1;
    std::uint64_t lightingSerial = 1;
    std::uint64_t viewSerial = 1; // lights live in view space

    // Direct3D's initial values for a device whose back buffer is `width` x `height`.
    void SetDefaults(bool depthEnabled, UINT width, UINT height);
};

D3DMATRIX IdentityMatrix();
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b);
} // namespace d3d9
