/*
 * Turns option texts and device data into the one graphic configuration record. ReadGraphicOptions
 * needs no device and has to come first; ApplyDeviceFeatures then widens the supported mask by
 * pixel shader version and relies on the shadow detail and advanced-shader choice already stored.
 * Both change the enabled mask through SetEnabled, which keeps out features the device lacks.
 * Option texts arrive through a passed function, so this code does not depend on where they are
 * kept.
 */
#include "base/Application/GraphicConfig.h"

#include "base/Application/OptionDescriptor.h"
#include "base/data/IniFile.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <type_traits>
#include <utility>

namespace
{
// The singleton's owner: the record lives until the singletons are destroyed.
class GraphicConfigHolder
{
public:
    // The holder, not the record inside it, is what AccessSingleton manages, so the holder is
    // released. Pointers from GRAPHICCONFIG() point into it and end with it.
    ~GraphicConfigHolder() { ReleaseSingleton(this); }
    GraphicConfig config;
};
} // namespace

void GraphicConfig::SetEnabled(std::uint32_t bit, bool on)
{
    // All bits of the mask must be supported. With the initial 0x20217, a mask of 0x11 is
    // accepted, while 0x30 changes nothing because 0x20 is missing.
    if (!IsSupported(bit))
    {
        return;
    }
    enabledFeatures = on ? (enabledFeatures | bit) : (enabledFeatures & ~bit);
}

GraphicConfig* GRAPHICCONFIG()
{
    return &AccessSingleton<GraphicConfigHolder>()->config;
}

std::uint32_t AnisotropyFromText(std::string text)
{
    const std::size_t x = text.find('x');
    if (x != std::string::npos)
    {
        text.erase(x, 1);
    }
    // "16x" gives 16 and "3x" gives 3, as values in range are not rounded. Text without leading
    // digits reads as 0 and ends as 1, like negative numbers; an overlong number saturates and is
    // bounded to 16.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value < 2)
    {
        return 1;
    }
    return value >= 16 ? 16 : static_cast<std::uint32_t>(value);
}

std::uint32_t ShadowDetailFromText(const std::string& text)
{
    if (text == "Ultra")
    {
        return 3;
    }
    if (text == "High")
    {
        return 2;
    }
    return text == "Low" ? 0 : 1;
}

void ReadGraphicOptions(GraphicConfig& config, const OptionText& option)
{
    const std::string filter = option("TextureFilter");
    config.textureFilter = filter == "trilinear" ? 2 : (filter == "none" ? 0 : 1);
    config.anisotropy = AnisotropyFromText(option("AnisotropicFilter"));
    const std::string shadowDetail = option("ShadowDetail");
    // The test matters because empty text would convert to 1, while the record starts at 0.
    if (!shadowDetail.empty())
    {
        config.shadowDetail = ShadowDetailFromText(shadowDetail);
    }
    // Both bits belong to the initial supported mask, so SetEnabled accepts them before the device
    // is known.
    for (const auto& [bit, name] : {std::pair{GraphicFeatureBit::BillboardTextures, "Createbbtextures"},
                                    std::pair{GraphicFeatureBit::Icons, "Icons"}})
    {
        const std::string text = option(name);
        if (!text.empty())
        {
            config.SetEnabled(bit, OptionFlag(text));
        }
    }
    config.advancedShaders = OptionFlag(option("AdvancedShaders"));
}

void ApplyDeviceFeatures(GraphicConfig& config, const OptionText& option, float vertexShaderVersion,
                         float pixelShaderVersion, std::uint32_t renderTargetCount, bool allowDepthMapTarget)
{
    using namespace GraphicFeatureBit;
    if (pixelShaderVersion >= 2.0f)
    {
        // Support is recorded first, since SetEnabled ignores unsupported bits and the switches
        // below would otherwise have no effect.
        config.supportedFeatures |= PixelShader2 | NormalMapping | Shader2Effects | Fur | Water | Shadow | Blooming |
                                    DepthOfField | ParallaxMapping | AmbientOcclusion;
        // A null name marks a feature without an option: it is switched on whenever this block
        // runs.
        const std::pair<std::uint32_t, const char*> switched[] = {
            {NormalMapping, "NormalMapping"},
            {ParallaxMapping, "ParallaxMapping"},
            {Fur, "Fur"},
            {Shader2Effects, nullptr},
            {Blooming, "Blooming"},
            {DepthOfField, "DepthOfField"},
            {AmbientOcclusion, "ScreenSpaceAmbientOcclusion"},
            {Water, nullptr},
            {Shadow, "Shadow"},
        };
        for (const auto& [bit, name] : switched)
        {
            config.SetEnabled(bit, name ? OptionFlag(option(name)) : true);
        }
    }
    if (pixelShaderVersion >= 3.0f)
    {
        config.supportedFeatures |= VolumeLight | VarianceShadows;
        config.SetEnabled(VolumeLight, OptionFlag(option("VolumeLight")));
        // Derived rather than read from an option: it needs Shadow, settled in the loop above,
        // plus ultra detail and advanced shaders from ReadGraphicOptions.
        config.SetEnabled(VarianceShadows,
                          config.IsEnabled(Shadow) && config.shadowDetail == 3 && config.advancedShaders);
    }
    else
    {
        // Overrides the player's choice, which ReadGraphicOptions stored without knowing the
        // device.
        config.advancedShaders = false;
    }

    // An empty configuration keeps the record's initial values.
    const auto set = [&](const char* name, auto& field, auto convert)
    {
        const std::string text = option(name);
        if (!text.empty())
        {
            // The cast fits the value to the field; the texture sizes have 16 bits, so they must
            // stay below 65536.
            field = static_cast<std::remove_reference_t<decltype(field)>>(convert(text));
        }
    };
    set("Mirrorhidedistfactor", config.mirrorHideDistanceFactor, OptionNumber);
    set("Mirrorobjminsize", config.mirrorMinObjectSize, OptionNumber);
    set("Mirrordrawenvironmentanimals", config.mirrorDrawsEnvironmentAnimals, OptionFlag);
    set("CullShadowBySize", config.cullShadowBySize, OptionFlag);
    set("MirrorTextureSize", config.mirrorTextureSize, OptionCount);
    set("ShadowTextureSize", config.shadowTextureSize, OptionCount);
    config.vertexShaderVersion = vertexShaderVersion;
    config.pixelShaderVersion = pixelShaderVersion;
    config.renderTargetCount = renderTargetCount;
    config.multipleRenderTargets = renderTargetCount > 1;
    config.depthMapTargetAllowed = allowDepthMapTarget;
    // Permission alone is not enough: with one render target this stays false, with four it
    // follows the allowance.
    config.depthMapTargetUsed = allowDepthMapTarget && config.multipleRenderTargets;
    config.colourPickerTargetUsed = config.multipleRenderTargets;
}

bool ReadDepthMapTargetAllowance(const std::wstring& path)
{
    IniFile settings(false);
    if (!settings.Open(path, false, false, false))
    {
        LogConsoleFormat(LOGSOURCE(), L"\"#\" not read: no depth-map render target", path);
        return false;
    }
    // The count test keeps GetValue(0) from being asked for a value that does not exist. The
    // comparison is by text, so "true" or "01" leaves the target off.
    return settings.GetValueCount("allowdepthmapmrt") > 0 && settings.GetValue(0) == "1";
}
