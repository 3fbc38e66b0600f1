#pragma once
// Linked GL programs of programmable draws, one per vertex/pixel shader pair, kept until either
// shader goes away.
#include "platform/d3d9/D3D9Types.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace gpucodec
{
struct ShaderProgram;
}

namespace d3d9
{
struct ShaderPairProgram
{
    unsigned program = 0;
    int vertexConstants = -1; // location of dx_vs_c
    UINT vertexConstantCount = 0;
    int pixelConstants = -1; // location of dx_ps_c
    UINT pixelConstantCount = 0;
    int vertexInts = -1; // dx_vs_i, ivec4 per integer register
    UINT vertexIntCount = 0;
    int vertexBools = -1; // dx_vs_b
    UINT vertexBoolCount = 0;
    int pixelInts = -1; // dx_ps_i
    UINT pixelIntCount = 0;
    int pixelBools = -1; // dx_ps_b
    UINT pixelBoolCount = 0;
    int bumpEnv = -1;       // dx_BumpEnv of ps_1_x texbem: each stage's bump matrix
    int bumpLuminance = -1; // dx_BumpLuminance: each stage's luminance scale and offset
    int halfPixel = -1;
    int alphaFunc = -1; // alpha test added around the pixel shader
    int alphaRef = -1;
    int clipPlanes = -1;     // dx_ClipPlane: the user clip planes in clip space
    DWORD clipPlaneMask = 0; // the planes last uploaded (zero: none)
    int fogMode = -1;        // fog added after pixel shaders below 3.0
    int fog = -1;
    int fogColor = -1;
    std::vector<UINT> samplers; // sampler slots (GL units) the program reads
};

class ShaderPairCache
{
public:
    ShaderPairCache() = default;
    ~ShaderPairCache();
    ShaderPairCache(const ShaderPairCache&) = delete;
    ShaderPairCache& operator=(const ShaderPairCache&) = delete;

    // GL thread: the linked program of the pair, built on first use; null when GL refused it (the
    // refusal is remembered, so a broken pair is compiled and reported only once).
    ShaderPairProgram* Get(const void* vertexKey, const gpucodec::ShaderProgram& vertex, const void* pixelKey,
                           const gpucodec::ShaderProgram& pixel);
    // Drops the programs that use the shader; their GL objects are deleted when the context is current.
    void Forget(const void* shader, bool glReady);
    std::size_t Size() const { return m_programs.size(); }

private:
    std::map<std::pair<const void*, const void*>, std::unique_ptr<ShaderPairProgram>> m_programs;
};
} // namespace d3d9
