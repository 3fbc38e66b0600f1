// The settings the option screens and the developer keys change.
#include "base/Application/GraphicConfig.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/cursor/CursorSystemImpl.h"
#include "base/graphic/effects/PostProcessing.h"
#include "base/graphic/effects/ShadowMapping.h"
#include "base/graphic/environment/ExteriorAreaImpl.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/lights/LightSystemImpl.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/system/DepthMapImpl.h"
#include "base/graphic/system/FrameRateGraph.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/render/NiRenderer.h"
#include "engine/main/scene/NiFlagProperties.h"
#include "engine/main/scene/NiNode.h"

#include <algorithm>

namespace
{
// Switches graphic features on and off while the program runs and carries each change to the parts
// that depend on it. A switch usually changes a bit in the shared graphic configuration, and only
// where the device supports it, then copies the result to the shadow map, the ground viewer or the
// post-processing object. The shadow map serves both shadows and volume light, and the depth map
// serves three effects, so either may stop only when none of its users is left. Debug switches
// instead walk the object table and change each graphic in place.
constexpr std::uint32_t kDepthMapFeatures =
    GraphicFeatureBit::DepthOfField | GraphicFeatureBit::VolumeLight | GraphicFeatureBit::AmbientOcclusion;
constexpr std::uint32_t kShadowMapSize = 2048;

void ShowSystemCursor(std::int32_t id)
{
    // The cursor is left alone when no cursor system exists, so the switches below also work
    // without one.
    if (SingletonExists<CursorSystemImpl>())
    {
        CURSORSYSTEM()->SetCursor(id, false);
    }
}

// Enabled features change only where the device supports them.
void Enable(GraphicConfig& config, std::uint32_t bit, bool on)
{
    // An unsupported bit is left exactly as it is, also when on is false. Code that must clear a
    // bit on such a device therefore writes enabledFeatures itself.
    if (config.IsSupported(bit))
    {
        config.enabledFeatures = on ? (config.enabledFeatures | bit) : (config.enabledFeatures & ~bit);
    }
}

bool AnyEnabled(const GraphicConfig& config, std::uint32_t bits)
{
    return (config.enabledFeatures & bits) != 0;
}
} // namespace

void GraphicSystemImpl::SetWireframe(bool on)
{
    // A repeated call with the same value ends here and does not walk the object table again.
    if (m_wireframeOn == on)
    {
        return;
    }
    m_wireframeOn = on;
    if (wireframe)
    {
        wireframe->SetSwitch(on);
    }
    GROUNDVIEWER()->wireframe = on;
    EXTERIORAREA()->m_wireframe = on;
    // Each graphic switches a property of its own at its root.
    for (auto& [id, entry] : objects)
    {
        // An entry may have no graphic, so every loop over the table has to test for it.
        if (GraphicObject* graphic = entry.graphic)
        {
            graphic->SetWireframe(on);
        }
    }
}

void GraphicSystemImpl::ToggleDebugDraw()
{
    WaitForFrame();
    debugDraw = !debugDraw;
    if (debugDraw)
    {
        FOCUSSYSTEM()->StartDebugAreaVisualisation();
    }
    else
    {
        FOCUSSYSTEM()->StopDebugAreaVisualisation();
    }
    for (auto& [id, entry] : objects)
    {
        if (GraphicObject* graphic = entry.graphic)
        {
            // The bit is flipped, not set from debugDraw, so a graphic's bit has to agree with
            // debugDraw before the call to agree with it afterwards.
            graphic->objectFlags ^= GraphicObject::kObjectBoundVisuals;
            graphic->updateFlags |= GraphicObject::kUpdatePropertyStates | GraphicObject::kUpdateEffectStates;
        }
    }
}

void GraphicSystemImpl::ToggleShadows()
{
    ShowSystemCursor(CursorSystemImpl::kWaitCursor);
    shadowsOn = !shadowsOn;
    GraphicConfig& config = *GRAPHICCONFIG();
    // On a device without shadows shadowsOn still flips, but nothing that draws is touched.
    if (config.IsSupported(GraphicFeatureBit::Shadow))
    {
        shadowsActive = shadowsOn;
        Enable(config, GraphicFeatureBit::Shadow, shadowsOn);
        // Volume light reads the same map: with shadows switched off and volume light enabled, run
        // stays true while shadowsActive and receiveShadows become false.
        SHADOWMAPPING()->run = shadowsOn || config.IsEnabled(GraphicFeatureBit::VolumeLight);
        GROUNDVIEWER()->receiveShadows = shadowsOn;
    }
    ShowSystemCursor(CursorSystemImpl::kStandardCursor);
}

// Brings the configuration and the shadow map in line with shadowsOn, which it reads but does not
// change. The map is created on the first call that needs it and kept afterwards; switching
// shadows off only stops it from running.
void GraphicSystemImpl::ApplyShadowSetting()
{
    GraphicConfig& config = *GRAPHICCONFIG();
    ShadowMapping* shadowMap = SHADOWMAPPING();
    if (shadowsOn && config.IsSupported(GraphicFeatureBit::Shadow))
    {
        // The finest shadows need the advanced shaders and the highest detail.
        Enable(config, GraphicFeatureBit::VarianceShadows, config.shadowDetail == 3 && config.advancedShaders);
        Enable(config, GraphicFeatureBit::Shadow, true);
        if (!shadowMap->IsInitialized())
        {
            shadowMap->Initialize(kShadowMapSize);
        }
        shadowMap->run = true;
        shadowsActive = true;
        return;
    }
    shadowsActive = false;
    // The bit is cleared directly because Enable would leave it set on a device that does not
    // support shadows, one of the two ways to get here.
    config.enabledFeatures &= ~GraphicFeatureBit::Shadow;
    shadowMap->run = config.IsEnabled(GraphicFeatureBit::VolumeLight);
}

void GraphicSystemImpl::UpdateShadowDetail()
{
    // With shadows off a change of detail has no effect here; ApplyShadowSetting reads
    // shadowDetail again when they are applied.
    if (!shadowsOn)
    {
        return;
    }
    GraphicConfig& config = *GRAPHICCONFIG();
    if (!config.IsSupported(GraphicFeatureBit::Shadow))
    {
        config.enabledFeatures &= ~GraphicFeatureBit::Shadow;
        return;
    }
    Enable(config, GraphicFeatureBit::Shadow, true);
    Enable(config, GraphicFeatureBit::VarianceShadows, config.shadowDetail == 3 && config.advancedShaders);
    ShadowMapping* shadowMap = SHADOWMAPPING();
    if (!shadowMap->IsInitialized())
    {
        shadowMap->Initialize(kShadowMapSize);
    }
    shadowMap->active = true;
}

void GraphicSystemImpl::ToggleSceneRendering()
{
    const bool wasOn = renderScene;
    renderScene = !renderScene;
    if (NiRenderer* renderer = NiRenderer::GetCurrent())
    {
        // The background colour shows the new state: grey once the scene is switched off, green
        // once it is on again.
        renderer->StoreBackgroundColorA(wasOn ? NiColorA(0.2f, 0.2f, 0.2f, 1.0f) : NiColorA(0.2f, 0.7f, 0.2f, 1.0f));
    }
}

void GraphicSystemImpl::ChangeGlobalDecay(bool up)
{
    WaitForFrame();
    // Moves in steps of 0.1 and stays within 0 and 1, so 0.95 raised once gives 1.0. The result
    // then replaces the decay of every object that carries DECAY, whatever value it had of its
    // own.
    globalDecay = std::clamp(globalDecay + (up ? 0.1f : -0.1f), 0.0f, 1.0f);
    for (auto& [id, entry] : objects)
    {
        if (entry.object && entry.object->HasFloat(DECAY))
        {
            *entry.object->FloatAt(DECAY) = globalDecay;
        }
    }
}

void GraphicSystemImpl::ReinitializeLights()
{
    WaitForFrame();
    LightSystemImpl* lights = LIGHTSYSTEM();
    for (auto& [id, entry] : objects)
    {
        // A graphic may have no root node yet; it is passed over, since there is nothing to attach
        // lights to.
        if (entry.graphic && entry.graphic->root)
        {
            lights->DetachFromNode(entry.graphic->root);
            lights->AttachToNode(entry.graphic->root);
        }
    }
}

void GraphicSystemImpl::ToggleFrameStatistics()
{
    if (frameRateGraph)
    {
        frameRateGraph->shown = !frameRateGraph->shown;
    }
}

void GraphicSystemImpl::SetNormalMapping(bool on)
{
    GraphicConfig& config = *GRAPHICCONFIG();
    if (!config.IsSupported(GraphicFeatureBit::NormalMapping))
    {
        return;
    }
    Enable(config, GraphicFeatureBit::NormalMapping, on);
    GROUNDVIEWER()->SetNormalMapping(on);
}

void GraphicSystemImpl::SetFur(bool on)
{
    Enable(*GRAPHICCONFIG(), GraphicFeatureBit::Fur, on);
}

void GraphicSystemImpl::SetPostProcessing(bool on)
{
    GraphicConfig& config = *GRAPHICCONFIG();
    // Asking for the state already held does nothing, so a running post-processing object is not
    // initialised a second time.
    if (!config.IsSupported(GraphicFeatureBit::Shader2Effects) ||
        config.IsEnabled(GraphicFeatureBit::Shader2Effects) == on)
    {
        return;
    }
    Enable(config, GraphicFeatureBit::Shader2Effects, on);
    if (!on)
    {
        // The object is stopped but kept, and switching on again reuses it.
        if (postProcess)
        {
            postProcess->Stop();
        }
        return;
    }
    if (!postProcess)
    {
        postProcess = std::make_unique<PostProcessing>();
    }
    // The effect switches are copied in before Initialize, so it finds the current configuration.
    postProcess->bloom = config.IsEnabled(GraphicFeatureBit::Blooming);
    postProcess->depthOfField = config.IsEnabled(GraphicFeatureBit::DepthOfField);
    postProcess->ambientOcclusion = config.IsEnabled(GraphicFeatureBit::AmbientOcclusion);
    if (!postProcess->Initialize())
    {
        // After a failure the object is dropped and the bit cleared. Were the bit left set, the
        // next request to switch on would return early as already done and never try again.
        postProcess.reset();
        config.enabledFeatures &= ~GraphicFeatureBit::Shader2Effects;
    }
}

void GraphicSystemImpl::SetPostProcessEffect(bool on, std::uint32_t effect)
{
    GraphicConfig& config = *GRAPHICCONFIG();
    if (!postProcess || !config.IsEnabled(GraphicFeatureBit::Shader2Effects))
    {
        return;
    }
    switch (effect)
    {
    case 0:
        if (config.IsSupported(GraphicFeatureBit::Blooming))
        {
            Enable(config, GraphicFeatureBit::Blooming, on);
            postProcess->bloom = on;
        }
        break;
    case 1:
        if (config.IsSupported(GraphicFeatureBit::DepthOfField))
        {
            Enable(config, GraphicFeatureBit::DepthOfField, on);
            postProcess->depthOfField = on;
        }
        break;
    case 2:
        if (config.IsSupported(GraphicFeatureBit::VolumeLight))
        {
            Enable(config, GraphicFeatureBit::VolumeLight, on);
            postProcess->lightRays = on;
            postProcess->lightRaysBlur = on;
        }
        break;
    case 3:
        if (config.IsSupported(GraphicFeatureBit::AmbientOcclusion))
        {
            Enable(config, GraphicFeatureBit::AmbientOcclusion, on);
            postProcess->ambientOcclusion = on;
        }
        break;
    default:
        return;
    }
    // The depth map follows the bits just changed, so this has to come after the switch.
    UpdateDepthMapForEffects();
    // The bit is read again here because the depth map update clears VolumeLight when no map can
    // be made. With the Shadow bit set the shadow switches look after the map, so it is started
    // here for volume light alone.
    if (config.IsEnabled(GraphicFeatureBit::VolumeLight) && !config.IsEnabled(GraphicFeatureBit::Shadow))
    {
        ShadowMapping* shadowMap = SHADOWMAPPING();
        if (!shadowMap->IsInitialized())
        {
            shadowMap->Initialize(kShadowMapSize);
        }
        shadowMap->run = true;
    }
}

// Returns false only when a depth map was needed and could not be made. Releasing a map that no
// enabled effect reads counts as success.
bool GraphicSystemImpl::UpdateDepthMapForEffects()
{
    GraphicConfig& config = *GRAPHICCONFIG();
    DepthMapImpl* depthMap = DepthMap();
    if (!AnyEnabled(config, kDepthMapFeatures))
    {
        depthMap->Release();
        return true;
    }
    // An existing map is kept as it is; the size of the current render target matters only when
    // one has to be made.
    if (depthMap->Exists())
    {
        return true;
    }
    NiRenderer* renderer = NiRenderer::GetCurrent();
    if (renderer && depthMap->Resize(renderer->CurrentTargetWidth(), renderer->CurrentTargetHeight()))
    {
        return true;
    }
    // Without a depth map none of the effects that read it can run.
    for (const std::uint32_t bit :
         {GraphicFeatureBit::DepthOfField, GraphicFeatureBit::VolumeLight, GraphicFeatureBit::AmbientOcclusion})
    {
        Enable(config, bit, false);
    }
    return false;
}

void GraphicSystemImpl::SetPostProcessMode(bool on)
{
    if (postProcess)
    {
        postProcess->mode = on ? 2 : 0;
        postProcess->ApplySettings(postProcessSettings);
    }
}

void GraphicSystemImpl::SetReducedScene(bool on)
{
    if (reducedScene == on)
    {
        return;
    }
    reducedScene = on;
    CExteriorAreaImpl* exterior = EXTERIORAREA();
    exterior->m_displayFlags[0] = !on;
    exterior->m_displayFlags[2] = !on;
    // Unlike the other two flags this one stays set in the reduced scene while the exterior holds
    // objects.
    exterior->m_displayFlags[1] = exterior->HoldsObjects() || !on;
}
