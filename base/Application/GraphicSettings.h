#pragma once
// The graphics settings record the options write: plain values the graphic system reads when
// it draws, and the features the hardware check allowed and the player enabled.
#include <bitset>
#include <cstdint>

enum class GraphicFeature : std::uint32_t
{
    ShadowMaps,
    UltraShadows,
    AlphaBlendGrass,
    Icons,
    AnimationObjects,
    ParallaxMapping,
    PostProcessing,
    Blooming,
    DepthOfField,
    AmbientOcclusion,
    VolumeLight,
    Count,
};

struct GraphicSettings
{
    std::uint32_t textureFilter = 1;
    std::uint32_t anisotropy = 1;
    std::uint32_t shadowDetail = 1;
    bool batchRendering = false;
    float iconScale = 0.1f;
    bool waterReflection = true;
    std::uint32_t waterReflectionLevel = 2;
    std::uint32_t furQuality = 5;
    std::uint16_t terrainResolution = 0;
    bool binaryShaders = false;
    std::uint32_t textureQuality = 0;
    std::uint16_t mirrorTextureSize = 0;
    std::uint16_t shadowTextureSize = 0;
    bool advancedShaders = false;
    std::uint32_t antialiasing = 0;
    std::uint32_t highlightType = 0;
    bool highlightVisualisation = false;
    float lodFarDistance = 0.0f;
    float lodHideDistance = 0.0f;

    std::bitset<static_cast<std::size_t>(GraphicFeature::Count)> allowed;
    std::bitset<static_cast<std::size_t>(GraphicFeature::Count)> enabled;

    bool IsAllowed(GraphicFeature feature) const { return allowed.test(static_cast<std::size_t>(feature)); }
    bool IsEnabled(GraphicFeature feature) const { return enabled.test(static_cast<std::size_t>(feature)); }
    void Allow(GraphicFeature feature, bool on) { allowed.set(static_cast<std::size_t>(feature), on); }
    // Changes the enabled flag only of an allowed feature.
    void EnableIfAllowed(GraphicFeature feature, bool on)
    {
        if (IsAllowed(feature))
        {
            enabled.set(static_cast<std::size_t>(feature), on);
        }
    }
};
