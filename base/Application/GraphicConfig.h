#pragma once
// The graphic configuration record: which features the device can draw (supported) and which
// the player has switched on (enabled), the data folders, filtering, shadow and mirror settings
// and the device's shader versions. Filled once at start from the options and the system check;
// the shader cache, the graphic system and the option screens read it.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Feature bits of the two masks.
namespace GraphicFeatureBit
{
constexpr std::uint32_t Icons = 0x1;
constexpr std::uint32_t PixelShader2 = 0x8;
constexpr std::uint32_t BillboardTextures = 0x10;
constexpr std::uint32_t NormalMapping = 0x20;
constexpr std::uint32_t Shader2Effects = 0x40;
constexpr std::uint32_t Fur = 0x80;
constexpr std::uint32_t Water = 0x100;
constexpr std::uint32_t Shadow = 0x400;
constexpr std::uint32_t Blooming = 0x800;
constexpr std::uint32_t DepthOfField = 0x1000;
constexpr std::uint32_t VolumeLight = 0x2000;
constexpr std::uint32_t ParallaxMapping = 0x4000;
constexpr std::uint32_t VarianceShadows = 0x8000;
constexpr std::uint32_t AmbientOcclusion = 0x10000;
} // namespace GraphicFeatureBit

struct GraphicConfig
{
    // Without any hardware query icons, the plant options 0x2 and 0x4, billboard textures, 0x200
    // and 0x20000 count as supported; each of them but 0x20000 is also enabled.
    static constexpr std::uint32_t kInitialSupported = 0x20217;
    static constexpr std::uint32_t kInitialEnableable = 0x217;

    std::uint32_t supportedFeatures = kInitialSupported;
    std::uint32_t enabledFeatures = kInitialSupported & kInitialEnableable;
    std::vector<std::wstring> initFolders;
    std::vector<std::wstring> castFolders;
    std::vector<std::wstring> shaderFolders;
    std::wstring windUsage = L"sw";
    // Read with the shadow-map settings; their readers give them their meaning.
    std::array<float, 2> shadowMapValues{0.0f, 0.0f};
    float mirrorHideDistanceFactor = 0.3f;
    float mirrorMinObjectSize = 75.0f;
    // 0 none, 1 bilinear, 2 trilinear.
    std::uint32_t textureFilter = 1;
    // The values below without a configuration key keep their initial values for the renderers
    // that read them.
    std::array<float, 4> factors{0.5f, 0.5f, 0.5f, 0.5f};
    std::uint32_t modeValue = 1;
    std::array<std::uint32_t, 3> systemValues{2, 2, 1};
    // 1 to 16.
    std::uint32_t anisotropy = 1;
    // 0 low, 1 medium, 2 high, 3 ultra.
    std::uint32_t shadowDetail = 0;
    std::uint16_t levelValue = 1;
    bool mirrorDrawsEnvironmentAnimals = false;
    std::uint32_t countValue = 1;
    bool advancedShaders = false;
    float iconScale = 1.0f;
    bool cullShadowBySize = false;
    std::uint16_t mirrorTextureSize = 256;
    std::uint16_t shadowTextureSize = 2048;
    std::uint8_t furQuality = 10;
    std::uint32_t textureQuality = 0;
    // Detail of the water reflection: 2 high.
    std::uint32_t waterReflection = 2;
    std::uint32_t antialiasing = 1;
    // Major + minor / 10: 2.0, 3.0.
    float vertexShaderVersion = 0.0f;
    float pixelShaderVersion = 0.0f;
    std::uint32_t renderTargetCount = 0;
    bool multipleRenderTargets = false;
    bool depthMapTargetAllowed = false;
    bool depthMapTargetUsed = false;
    bool colourPickerTargetUsed = false;
    // Set by the shader-cache build: empty, or the cache folder followed by a backslash while the
    // compiled effects can be used this run.
    std::vector<std::wstring> precompiledEffectFolders;

    bool IsSupported(std::uint32_t bit) const { return (supportedFeatures & bit) == bit; }
    bool IsEnabled(std::uint32_t bit) const { return (enabledFeatures & bit) == bit; }
    // An enabled bit follows its switch only while the device supports it.
    void SetEnabled(std::uint32_t bit, bool on);
};

// The running program's record (a singleton).
GraphicConfig* GRAPHICCONFIG();

// The current value text of an option by its name; empty when there is no such option.
using OptionText = std::function<std::string(const std::string& name)>;

// "AnisotropicFilter": the first "x" removed, read as a number, bounded to 1 ... 16.
std::uint32_t AnisotropyFromText(std::string text);
// "ShadowDetail", compared exactly: "Ultra" 3, "High" 2, "Low" 0, any other text 1.
std::uint32_t ShadowDetailFromText(const std::string& text);

// The options' share of the record that needs no device: folders, filter, anisotropy, shadow
// detail, the icon and billboard-texture bits and the advanced-shaders switch. A key the
// configuration leaves empty keeps the record's value.
void ReadGraphicOptions(GraphicConfig& config, const OptionText& option);
// "allowdepthmapmrt" of the graphic settings file ("init\graphicsettings.ini"): true only for a
// first value "1"; a missing file or key leaves the depth-map render target off.
bool ReadDepthMapTargetAllowance(const std::wstring& path);
// The device's share: the features its pixel shader version supports, enabled from their
// options, then the mirror and shadow settings, the shader versions and the render targets.
// allowDepthMapTarget is "allowdepthmapmrt" of "init\graphicsettings.ini".
void ApplyDeviceFeatures(GraphicConfig& config, const OptionText& option, float vertexShaderVersion,
                         float pixelShaderVersion, std::uint32_t renderTargetCount, bool allowDepthMapTarget);
