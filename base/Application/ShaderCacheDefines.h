#pragma once
// The capability header every effect source includes, "GlobalShaderDefines.h": the device's
// shader versions as numbers and profile names, and the graphic features the player enabled as
// switches, so one set of sources compiles for every device. Its bytes (CR LF line ends, as the
// text mode of the file system the sources come from writes them) enter the cache's fingerprint.
#include <cstdint>
#include <string>

// The feature bits of the enabled-feature mask the header reads.
constexpr std::uint32_t kShaderFeatureNormalMapping = 0x20;
constexpr std::uint32_t kShaderFeatureShadowMapping = 0x400;
constexpr std::uint32_t kShaderFeatureVolumeLight = 0x2000;
constexpr std::uint32_t kShaderFeatureParallaxMapping = 0x4000;
constexpr std::uint32_t kShaderFeatureVarianceShadows = 0x8000;

struct ShaderDefinesInput
{
    float vertexShaderVersion = 0.0f;
    float pixelShaderVersion = 0.0f;
    std::uint32_t enabledFeatures = 0;
    bool advancedShaders = false;
    bool depthMapTarget = false;
    bool colorPickerTarget = false;
};

// A shader version times ten, truncated (2.0 gives 20, 1.1 gives 11); a negative or absurd
// version gives 0.
std::int32_t ShaderVersionNumber(float version);
// The whole header text, each line ending with CR LF.
std::string MakeGlobalShaderDefines(const ShaderDefinesInput& input);
