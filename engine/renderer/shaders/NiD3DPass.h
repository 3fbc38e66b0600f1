#pragma once
// The device limits of drawing passes, process-wide: how many texture stages, simultaneous
// textures and samplers a pass may use. The renderer stores them when it reads the device's caps;
// the render-state cache resets the stages below the stage limit.
#include <cstdint>

class NiD3DPass
{
public:
    static void StoreStageLimit(std::uint32_t stages) { ms_uiMaxTextureStages = stages; }
    static std::uint32_t StageLimit() { return ms_uiMaxTextureStages; }
    static void StoreTextureLimit(std::uint32_t textures) { ms_uiMaxSimultaneousTextures = textures; }
    static std::uint32_t TextureLimit() { return ms_uiMaxSimultaneousTextures; }
    static void StoreSamplerLimit(std::uint32_t samplers) { ms_uiMaxSamplers = samplers; }
    static std::uint32_t SamplerLimit() { return ms_uiMaxSamplers; }

private:
    static inline std::uint32_t ms_uiMaxTextureStages = 0;
    static inline std::uint32_t ms_uiMaxSimultaneousTextures = 0;
    static inline std::uint32_t ms_uiMaxSamplers = 0;
};
