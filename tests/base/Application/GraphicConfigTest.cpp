// The graphic configuration record from option values and the device's shader versions.
#include "base/Application/GraphicConfig.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace
{
// Option values by name; a name that is not there reads as an empty text.
OptionText Values(std::map<std::string, std::string> values)
{
    // The map is moved into the lambda, so the returned reader stays usable after the temporary
    // map a test passes in is gone.
    return [values = std::move(values)](const std::string& name)
    {
        const auto found = values.find(name);
        return found == values.end() ? std::string() : found->second;
    };
}

// Every feature switch on, ultra shadows with the advanced shaders.
const std::map<std::string, std::string> kAllOn = {
    {"NormalMapping", "1"},   {"ParallaxMapping", "1"}, {"Fur", "1"},
    {"Blooming", "1"},        {"DepthOfField", "1"},    {"ScreenSpaceAmbientOcclusion", "1"},
    {"Shadow", "1"},          {"VolumeLight", "1"},     {"ShadowDetail", "Ultra"},
    {"AdvancedShaders", "1"}, {"Icons", "1"},           {"Createbbtextures", "1"},
};
} // namespace

TEST(GraphicConfig, OptionTextsBecomeNumbers)
{
    const struct
    {
        const char* text;
        // Results stay within 1 to 16: "0" and "-4" give 1, "32" gives 16. The x may stand before
        // or after the number, and a text without a number gives 1.
        std::uint32_t anisotropy;
    } anisotropy[] = {{"8x", 8},  {"0", 1},  {"1x", 1}, {"2", 2},  {"16x", 16},
                      {"32", 16}, {"x4", 4}, {"", 1},   {"-4", 1}, {"lots", 1}};
    for (const auto& c : anisotropy)
    {
        EXPECT_EQ(AnisotropyFromText(c.text), c.anisotropy) << c.text;
    }
    const struct
    {
        const char* text;
        // The comparison is case-sensitive: "Ultra" gives 3, but "ultra" falls to 1, the same
        // level that "Medium", an unknown text or an empty text gets.
        std::uint32_t detail;
    } shadows[] = {{"Ultra", 3}, {"ultra", 1}, {"High", 2}, {"high", 1}, {"Low", 0}, {"Medium", 1}, {"", 1}};
    for (const auto& c : shadows)
    {
        EXPECT_EQ(ShadowDetailFromText(c.text), c.detail) << c.text;
    }
    // The filter is tested through ReadGraphicOptions. A name it doesn't know, such as
    // "anisotropic", ends at 1 like "bilinear".
    const struct
    {
        const char* text;
        std::uint32_t filter;
    } filters[] = {{"trilinear", 2}, {"bilinear", 1}, {"none", 0}, {"anisotropic", 1}, {"", 1}};
    for (const auto& c : filters)
    {
        GraphicConfig config;
        ReadGraphicOptions(config, Values({{"TextureFilter", c.text}}));
        EXPECT_EQ(config.textureFilter, c.filter) << c.text;
    }
}

TEST(GraphicConfig, FeatureMasksFollowThePixelShaderVersion)
{
    // Worked out by hand from the feature table: at 2.0 0x8, 0x20, 0x40, 0x80, 0x100, 0x400, 0x800,
    // 0x1000, 0x4000 and 0x10000 are supported; 3.0 adds 0x2000 and 0x8000. Bit 0x8 has no switch.
    // The record starts with 0x20217 supported and 0x217 enabled.
    const struct
    {
        float version;
        std::uint32_t supported;
        // The 2.0 bits add up to 0x8 + 0xE0 + 0x100 + 0xC00 + 0x1000 + 0x4000 + 0x10000 = 0x15DE8.
        // Without 0x8 that is 0x15DE0, so this bit is supported but stays disabled even with all
        // switches on. 3.0 adds 0xA000 to both masks, and the initial bits are ORed in.
        std::uint32_t enabled;
        // "AdvancedShaders" is "1" in all three rows, so a false here comes from the shader
        // version overriding the option.
        bool advanced;
    } cases[] = {
        {1.1f, 0x20217, 0x217, false},
        {2.0f, 0x15DE8 | 0x20217, 0x15DE0 | 0x217, false},
        {3.0f, 0x1FDE8 | 0x20217, 0x1FDE0 | 0x217, true},
    };
    for (const auto& c : cases)
    {
        GraphicConfig config;
        ReadGraphicOptions(config, Values(kAllOn));
        // Both shader versions move together here; the variance shadow test below varies the pixel
        // shader version alone.
        ApplyDeviceFeatures(config, Values(kAllOn), c.version, c.version, 4, true);
        EXPECT_EQ(config.supportedFeatures, c.supported) << c.version;
        EXPECT_EQ(config.enabledFeatures, c.enabled) << c.version;
        EXPECT_EQ(config.advancedShaders, c.advanced) << c.version;
        // The shadow detail is kept as the option gave it, even at 1.1 where the shadow features
        // are not supported.
        EXPECT_EQ(config.shadowDetail, 3u);
        EXPECT_TRUE(config.IsEnabled(GraphicFeatureBit::Icons));
    }

    // With every switch off only the two bits without a switch join the initial ones.
    GraphicConfig off;
    // ReadGraphicOptions has not run on this record, so it still holds the initial 0x217. Missing
    // switches count as off for the device features, yet 0x40 and 0x100 are enabled because no
    // switch governs them.
    ApplyDeviceFeatures(off, Values({}), 3.0f, 3.0f, 1, false);
    EXPECT_EQ(off.enabledFeatures, 0x140u | 0x217u);
    // Reading "0" clears the bits 0x1 and 0x10, so 0x217 becomes 0x206. The 0x140 set by the
    // device step survives a later read of the options.
    ReadGraphicOptions(off, Values({{"Icons", "0"}, {"Createbbtextures", "0"}}));
    EXPECT_EQ(off.enabledFeatures, 0x140u | 0x206u) << "icons and billboard textures switched off";
}

TEST(GraphicConfig, VarianceShadowsNeedShadowUltraAndAdvancedShaders)
{
    const struct
    {
        const char* name;
        // The first row meets all conditions and each later row breaks exactly one, so a failure
        // names the condition that is no longer checked.
        std::map<std::string, std::string> changed;
        float pixelShader;
        bool variance;
    } cases[] = {
        {"all", {}, 3.0f, true},
        {"no shadow", {{"Shadow", "0"}}, 3.0f, false},
        {"high shadows", {{"ShadowDetail", "High"}}, 3.0f, false},
        {"lower-case ultra", {{"ShadowDetail", "ultra"}}, 3.0f, false},
        {"no advanced shaders", {{"AdvancedShaders", "0"}}, 3.0f, false},
        {"pixel shader 2.0", {}, 2.0f, false},
    };
    for (const auto& c : cases)
    {
        // A fresh copy for each row keeps one row's override from leaking into the next.
        std::map<std::string, std::string> values = kAllOn;
        for (const auto& [name, value] : c.changed)
        {
            values[name] = value;
        }
        GraphicConfig config;
        ReadGraphicOptions(config, Values(values));
        // The first version stays at 3.0, so in the last row the pixel shader version alone turns
        // the variance shadows off.
        ApplyDeviceFeatures(config, Values(values), 3.0f, c.pixelShader, 1, false);
        EXPECT_EQ(config.IsEnabled(GraphicFeatureBit::VarianceShadows), c.variance) << c.name;
        // Below 3.0 "VolumeLight" is ignored, so the shaders get DISABLE_VOLUMELIGHT.
        EXPECT_EQ(config.IsEnabled(GraphicFeatureBit::VolumeLight), c.pixelShader >= 3.0f) << c.name;
    }
}

TEST(GraphicConfig, RenderTargetsAndTheDepthMapTarget)
{
    const struct
    {
        std::uint32_t targets;
        bool allowed;
        bool multiple;
        // The depth map target needs both several render targets and the allowance: four targets
        // without it, or one target with it, give false.
        bool depthMap;
    } cases[] = {{1, true, false, false}, {4, false, true, false}, {4, true, true, true}, {0, true, false, false}};
    for (const auto& c : cases)
    {
        GraphicConfig config;
        // The mirror options are read by ApplyDeviceFeatures itself, as no ReadGraphicOptions call
        // comes before it here.
        ApplyDeviceFeatures(config, Values({{"MirrorTextureSize", "512"}, {"Mirrorhidedistfactor", "0.5"}}), 2.0f, 2.0f,
                            c.targets, c.allowed);
        EXPECT_EQ(config.multipleRenderTargets, c.multiple) << c.targets;
        EXPECT_EQ(config.depthMapTargetUsed, c.depthMap) << c.targets << c.allowed;
        // The colour picker target depends on the target count alone; the row with four targets
        // and no allowance still expects it.
        EXPECT_EQ(config.colourPickerTargetUsed, c.multiple);
        EXPECT_EQ(config.renderTargetCount, c.targets);
        EXPECT_EQ(config.mirrorTextureSize, 512);
        EXPECT_FLOAT_EQ(config.mirrorHideDistanceFactor, 0.5f);
    }
}

TEST(GraphicConfig, DepthMapTargetAllowanceFromTheSettingsFile)
{
    testsupport::TempFolder temp;
    const struct
    {
        const char* text; // null: no file
        // Just the exact value "1" allows the target. "01" and "true" are refused, and so are a
        // missing key and a missing file.
        bool allowed;
    } cases[] = {{nullptr, false},
                 {"allowdepthmapmrt=1\n", true},
                 {"allowdepthmapmrt=0\n", false},
                 {"allowdepthmapmrt=01\n", false},
                 {"allowdepthmapmrt=true\n", false},
                 {"other=1\n", false}};
    for (const auto& c : cases)
    {
        // All rows share one folder, so the previous row's file has to go first. Removing a file
        // that does not exist is no error, which the first row relies on.
        std::filesystem::remove(temp.Path() / "graphicsettings.ini");
        if (c.text)
        {
            temp.Write("graphicsettings.ini", c.text);
        }
        EXPECT_EQ(ReadDepthMapTargetAllowance(temp.ProgramPath() + L"\\graphicsettings.ini"), c.allowed)
            << (c.text ? c.text : "no file");
    }
}

TEST(GraphicConfig, AnEmptyConfigurationKeepsTheInitialValues)
{
    GraphicConfig config;
    ReadGraphicOptions(config, Values({}));
    // Version 1.1 and a single render target add no device features, so what is checked below are
    // the initial values.
    ApplyDeviceFeatures(config, Values({}), 1.1f, 1.1f, 1, false);
    EXPECT_EQ(config.mirrorTextureSize, 256);
    EXPECT_EQ(config.shadowTextureSize, 2048);
    EXPECT_EQ(config.waterReflection, 2u);
    EXPECT_FLOAT_EQ(config.mirrorHideDistanceFactor, 0.3f);
    EXPECT_FLOAT_EQ(config.mirrorMinObjectSize, 75.0f);
    EXPECT_EQ(config.textureFilter, 1u);
    EXPECT_EQ(config.anisotropy, 1u);
    // ShadowDetailFromText turns an empty text into 1, so the 0 here shows that a missing option
    // leaves the field alone instead of being converted.
    EXPECT_EQ(config.shadowDetail, 0u);
    EXPECT_EQ(config.furQuality, 10);
    EXPECT_EQ(config.antialiasing, 1u);
    EXPECT_EQ(config.windUsage, L"sw");
    // Without any hardware query: icons, the plant options and billboard textures.
    for (const std::uint32_t bit : {0x1u, 0x2u, 0x4u, 0x10u})
    {
        EXPECT_TRUE(config.IsSupported(bit) && config.IsEnabled(bit)) << bit;
    }
    // Bit 0x20000 is the difference between the initial masks 0x20217 and 0x217: supported from
    // the start, but not enabled.
    EXPECT_TRUE(config.IsSupported(0x20000));
    EXPECT_FALSE(config.IsEnabled(0x20000));
}
