/*
 * Turns the device's shader versions and the enabled features into the text of a header full of
 * preprocessor switches. The versions become whole numbers first, and every choice below compares
 * those. The text depends on the input alone, so unchanged settings give the same bytes and leave
 * the cache's fingerprint as it was.
 */
#include "base/Application/ShaderCacheDefines.h"

#include <cmath>

namespace
{
void Line(std::string& text, const std::string& line)
{
    text += line;
    text += "\r\n";
}
} // namespace

std::int32_t ShaderVersionNumber(float version)
{
    // A little above the product, so that 1.1f (1.0999...) gives 11 and not 10.
    const double scaled = static_cast<double>(version) * 10.0 + 1e-4;
    // Tested before the cast, because converting a value that does not fit the integer is
    // undefined. NaN, infinity and versions from 100.0 up therefore give 0.
    if (!std::isfinite(scaled) || scaled < 0.0 || scaled > 1000.0)
    {
        return 0;
    }
    return static_cast<std::int32_t>(scaled);
}

std::string MakeGlobalShaderDefines(const ShaderDefinesInput& input)
{
    const std::int32_t v = ShaderVersionNumber(input.vertexShaderVersion);
    const std::int32_t p = ShaderVersionNumber(input.pixelShaderVersion);
    const std::uint32_t features = input.enabledFeatures;
    std::string text;
    Line(text, "// ------------------------------------");
    Line(text, "// don't change anything - file is generated automatically");
    Line(text, "// ------------------------------------");
    Line(text, "");
    Line(text, "#ifndef GLOBALSHADERDEFINES_HEADER");
    Line(text, "#define GLOBALSHADERDEFINES_HEADER");
    Line(text, "");
    Line(text, "#define VERTEXSHADER_VERSION " + std::to_string(v));
    Line(text, "#define PIXELSHADER_VERSION  " + std::to_string(p));
    Line(text, "");
    if (p >= 30 && !input.advancedShaders)
    {
        Line(text, "#define MIN_SHADER_VERSION");
        Line(text, "");
    }
    // The weaker of the two versions decides the model, while each profile further down follows
    // its own: 30 and 20 give SHADERMODEL2 with vs_3_0 and ps_2_0.
    if (v >= 30 && p >= 30)
    {
        Line(text, "#define SHADERMODEL3");
    }
    else if (v >= 20 && p >= 20)
    {
        Line(text, "#define SHADERMODEL2");
    }
    else
    {
        Line(text, "#define SHADERMODEL1");
    }
    Line(text, v >= 30   ? "#define SHAD_VS_VERSION vs_3_0"
               : v >= 20 ? "#define SHAD_VS_VERSION vs_2_0"
                         : "#define SHAD_VS_VERSION vs_1_1");
    // Pixel shaders have one step more than vertex shaders, at 14. A version of 0 ends at the
    // lowest profile.
    Line(text, p >= 30   ? "#define SHAD_PS_VERSION ps_3_0"
               : p >= 20 ? "#define SHAD_PS_VERSION ps_2_0"
               : p >= 14 ? "#define SHAD_PS_VERSION ps_1_4"
                         : "#define SHAD_PS_VERSION ps_1_1");
    Line(text, "");
    // Parallax mapping counts only on top of normal mapping: at pixel version 20 a mask of 0x4020
    // defines both, 0x4000 neither.
    if ((features & kShaderFeatureNormalMapping) != 0 && p >= 20)
    {
        Line(text, "#define ENABLE_NORMALMAPPING");
        if ((features & kShaderFeatureParallaxMapping) != 0)
        {
            Line(text, "#define ENABLE_PARALLAXMAPPING");
        }
    }
    // Variance shadows depend on the shadow bit in the same way, but no shader version is asked
    // for.
    if ((features & kShaderFeatureShadowMapping) != 0)
    {
        Line(text, "#define ENABLE_SHADOWMAPPING");
        if ((features & kShaderFeatureVarianceShadows) != 0)
        {
            Line(text, "#define VARIANCE_SHADOW_MAPPING");
        }
    }
    // The other way round from the switches above: a cleared bit writes the line.
    if ((features & kShaderFeatureVolumeLight) == 0)
    {
        Line(text, "#define DISABLE_VOLUMELIGHT");
    }
    if (input.depthMapTarget)
    {
        Line(text, "#define USE_DEPTH_MAP_MRT");
    }
    if (input.colorPickerTarget)
    {
        Line(text, "#define USE_COLOR_PICKER_MRT");
    }
    Line(text, "");
    Line(text, "#endif // GLOBALSHADERDEFINES_HEADER");
    return text;
}
