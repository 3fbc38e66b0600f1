/*
 * Carries changed graphic options from the settings record to the systems that draw.
 * AddGraphicOptionAppliers registers one callback per option name; when an option is applied, its
 * callback reads either the settings record or the option's own value and passes it to the graphic
 * configuration, the ground, the plants or the post-processing. The volume light and the shadows
 * share one shadow map, so a change of the volume light also decides whether that map stays
 * active.
 */
#include "base/graphic/shell/GraphicOptionAppliers.h"

#include "base/Application/GraphicConfig.h"
#include "base/Application/Options.h"
#include "base/graphic/effects/PostProcessing.h"
#include "base/graphic/effects/ShadowMapping.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/environment/PlantSystem.h"
#include "base/graphic/system/DepthMapImpl.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "engine/main/render/NiRenderer.h"
#include "engine/main/scene/NiNode.h"

namespace
{
constexpr std::uint32_t kShadowMapSize = 2048;

// The filters reach the device only once a renderer exists; the settings keep them until then.
void ApplyTextureFilters(Options& options)
{
    const GraphicSettings& settings = options.GetGraphicSettings();
    GraphicConfig* config = GRAPHICCONFIG();
    // The configuration is written before the renderer is looked for, so the choice is kept even
    // when no device can take it yet.
    config->textureFilter = settings.textureFilter;
    config->anisotropy = settings.anisotropy;
    if (NiRenderer::GetCurrent())
    {
        // Only the setting 2 is passed on as 2; every other value, 0 included, reaches the graphic
        // system as 1.
        GRAPHICSYSTEM()->SetTextureFilter(settings.anisotropy, settings.textureFilter == 2 ? 2 : 1);
    }
}

// The settings record already holds the wanted factor here, so the caller has to hand over the
// factor in force, which is what a refusal puts back.
void ApplyTerrainResolution(Options& options, std::uint16_t previous)
{
    GraphicSettings& settings = options.GetGraphicSettings();
    GroundViewer* ground = GROUNDVIEWER();
    // Ground that is not built yet has nothing to rebuild; the wanted factor simply stays in the
    // settings.
    if (ground->IsBuilt())
    {
        // Held so that the new root cannot reuse the old one's address.
        const NiPointer<NiNode> before = ground->GetRoot();
        const bool taken = ground->SetResolution(settings.terrainResolution);
        // New tiles whenever the ground rebuilt: another factor, a value it takes as the factor it
        // had, or a refused one (the previous factor is built again).
        if (ground->GetRoot() != before)
        {
            GRAPHICSYSTEM()->FollowRebuiltGround();
        }
        if (!taken)
        {
            // Taking the old factor back keeps the settings in step with the ground that is really
            // shown. The shadow detail is not updated on this path.
            settings.terrainResolution = previous;
            return;
        }
    }
    GRAPHICSYSTEM()->UpdateShadowDetail();
}

void ApplyShadowDetail(Options& options)
{
    GRAPHICCONFIG()->shadowDetail = options.GetGraphicSettings().shadowDetail;
    GRAPHICSYSTEM()->UpdateShadowDetail();
}

// Ties an option's name to its feature bit, so that one loop can register all the post-processing
// effects.
struct PostProcessFeature
{
    const char* option;
    std::uint32_t bit;
};

constexpr PostProcessFeature kPostProcessFeatures[] = {
    {"Blooming", GraphicFeatureBit::Blooming},
    {"DepthOfField", GraphicFeatureBit::DepthOfField},
    {"ScreenSpaceAmbientOcclusion", GraphicFeatureBit::AmbientOcclusion},
    {"VolumeLight", GraphicFeatureBit::VolumeLight},
};

// The shadow map runs for the shadows, or for the volume light when shadows are off.
void FollowVolumeLightWithShadowMap(const GraphicConfig& config)
{
    // While shadows are enabled the map belongs to them, and the volume light must not switch it
    // off.
    if (config.IsEnabled(GraphicFeatureBit::Shadow))
    {
        return;
    }
    ShadowMapping* shadowMap = SHADOWMAPPING();
    if (!config.IsEnabled(GraphicFeatureBit::VolumeLight))
    {
        shadowMap->active = false;
        return;
    }
    // The map is made on first need, when the volume light runs without shadows. IsInitialized is
    // asked again afterwards, so a failed Initialize does not activate the map.
    if (!shadowMap->IsInitialized())
    {
        shadowMap->Initialize(kShadowMapSize);
    }
    if (shadowMap->IsInitialized() && !shadowMap->active)
    {
        shadowMap->active = true;
    }
}

void ApplyPostProcessFeature(const PostProcessFeature& feature, bool on)
{
    GraphicSystemImpl* system = GRAPHICSYSTEM();
    GraphicConfig& config = *GRAPHICCONFIG();
    const bool volumeLight = feature.bit == GraphicFeatureBit::VolumeLight;
    // Without the post-processing object or the Shader2Effects feature no effect is switched and
    // the configuration keeps its bit; only the shadow map is brought into line with the volume
    // light.
    if (!system->postProcess || !config.IsEnabled(GraphicFeatureBit::Shader2Effects))
    {
        if (volumeLight)
        {
            FollowVolumeLightWithShadowMap(config);
        }
        return;
    }
    if (config.IsSupported(feature.bit))
    {
        // The bit has to be set before the shadow map step at the end, which reads it back from
        // the configuration. An unsupported feature skips this block, but the steps after it still
        // run.
        config.SetEnabled(feature.bit, on);
        PostProcessing& post = *system->postProcess;
        switch (feature.bit)
        {
        case GraphicFeatureBit::Blooming:
            post.bloom = on;
            break;
        case GraphicFeatureBit::DepthOfField:
            post.depthOfField = on;
            break;
        case GraphicFeatureBit::AmbientOcclusion:
            post.ambientOcclusion = on;
            break;
        // Of the bits in the table only VolumeLight arrives here, and it drives two switches
        // together. A further effect added to the table needs its own case, or it would switch the
        // light rays.
        default:
            post.lightRays = on;
            post.lightRaysBlur = on;
            break;
        }
    }
    system->UpdateDepthMapForEffects();
    DepthMapImpl* depthMap = DepthMap();
    if (depthMap->Exists() && !depthMap->inUse)
    {
        // The depth map draws itself unless the graphic system's own depth pass is running.
        depthMap->inUse = (system->pass & RenderPass::DepthMap) == 0;
    }
    FollowVolumeLightWithShadowMap(config);
}

void ApplyVolumeLightToShadowMap(bool on)
{
    ShadowMapping* shadowMap = SHADOWMAPPING();
    if (on)
    {
        shadowMap->active = true;
    }
    else if (!GRAPHICCONFIG()->IsSupported(GraphicFeatureBit::Shadow))
    {
        shadowMap->active = false;
    }
}
} // namespace

void AddGraphicOptionAppliers(Options& options)
{
    // The callbacks keep this pointer, so the options object must stay at its address for as long
    // as they can be called.
    Options* store = &options;
    options.SetApplier("TextureFilter", [store](OptionDescriptor&) { ApplyTextureFilters(*store); });
    options.SetApplier("AnisotropicFilter", [store](OptionDescriptor&) { ApplyTextureFilters(*store); });
    options.SetApplier("ShadowDetail", [store](OptionDescriptor&) { ApplyShadowDetail(*store); });
    // The current factor is read when the callback runs, before SetResolution changes it, and so
    // serves as the value to fall back to.
    options.SetApplier("TerrainResolution", [store](OptionDescriptor&)
                       { ApplyTerrainResolution(*store, GROUNDVIEWER()->GetResolutionFactor()); });
    options.SetApplier("Grass",
                       [](OptionDescriptor& option) { PLANTSYSTEM()->SetGrassEnabled(OptionFlag(option.value)); });
    options.SetApplier("AlphaBlendGrass",
                       [](OptionDescriptor& option) { PLANTSYSTEM()->SetAlphaBlendGrass(OptionFlag(option.value)); });
    // Kept by the plant system even while it has no renderer: the next renderer takes it over.
    options.SetApplier("Grassanimation",
                       [](OptionDescriptor& option) { PLANTSYSTEM()->SetGrassAnimation(OptionFlag(option.value)); });
    options.SetApplier("Deepseaeffect",
                       [](OptionDescriptor& option) { GROUNDVIEWER()->SetDeepSeaEffect(OptionFlag(option.value)); });
    for (const PostProcessFeature& feature : kPostProcessFeatures)
    {
        options.SetApplier(feature.option,
                           [feature](OptionDescriptor& option)
                           {
                               const bool on = OptionFlag(option.value);
                               ApplyPostProcessFeature(feature, on);
                               if (feature.bit == GraphicFeatureBit::VolumeLight)
                               {
                                   ApplyVolumeLightToShadowMap(on);
                               }
                           });
    }
}
