/*
 * Passes each request of the graphic system on to the singleton that does the work, and keeps no
 * state of its own. Most release, reset and reload calls first ask whether the singleton exists,
 * so a shutdown after a partial start passes over what was never made. The start-up calls go
 * straight to the accessor and hand back the system's own success or failure. The ground calls
 * depend on each other: loading a ground aims the picker at its root, and releasing it takes that
 * aim away first.
 */
#include "base/graphic/system/GraphicEnvironment.h"

#include "base/Application/Options.h"
#include "base/graphic/cursor/CursorSystemImpl.h"
#include "base/graphic/effects/MirrorWater.h"
#include "base/graphic/effects/ShadowMapping.h"
#include "base/graphic/environment/CausticsFlipBook.h"
#include "base/graphic/environment/DeepSeaEffects.h"
#include "base/graphic/environment/EnvironmentPicker.h"
#include "base/graphic/environment/ExteriorAreaImpl.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/environment/PlantSystem.h"
#include "base/graphic/environment/WeatherSystemImpl.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/focus/HighlightVisualisation.h"
#include "base/graphic/shaders/ShaderSystem.h"
#include "base/graphic/system/DepthMapImpl.h"
#include "base/graphic/utilities/ScreenshotWriter.h"
#include "base/utils/Singleton.h"
#include "engine/main/render/NiRenderer.h"
#include "engine/main/textures/NiRenderedTexture.h"

namespace
{
// Bit of the enabled features that turns on grass animation; it is independent of the bit for the
// grass itself, so 0x6 asks for both.
constexpr std::uint32_t kGrassAnimationFeature = 0x4;
constexpr std::uint32_t kGrassFeature = 0x2;
} // namespace

bool GraphicEnvironment::InitializeShaderSystem(const std::vector<std::wstring>& shaderFolders)
{
    return SHADERSYSTEM()->Initialize(shaderFolders);
}

void GraphicEnvironment::ReleaseShaderSystem()
{
    // Asking for existence first matters because the accessor would otherwise be used for a system
    // that start-up may never have reached.
    if (SingletonExists<CShaderSystem>())
    {
        SHADERSYSTEM()->ReleaseShaders();
    }
}

bool GraphicEnvironment::InitializeFocusSystem()
{
    return FOCUSSYSTEM()->Initialize();
}

void GraphicEnvironment::ReleaseFocusSystem()
{
    if (SingletonExists<CFocusSystemImpl>())
    {
        FOCUSSYSTEM()->ReleaseGraphics();
    }
}

bool GraphicEnvironment::InitializeHighlight()
{
    return HIGHLIGHTVISUALISATION()->Initialize();
}

void GraphicEnvironment::SetHighlightOn(bool on)
{
    HIGHLIGHTVISUALISATION()->on = on;
}

void GraphicEnvironment::ReleaseHighlight()
{
    if (SingletonExists<HighlightVisualisation>())
    {
        HIGHLIGHTVISUALISATION()->Release();
    }
}

bool GraphicEnvironment::InitializePlantSystem(std::uint32_t enabledFeatures)
{
    PlantSystem* plants = PLANTSYSTEM();
    // Set before the early return below, so the wind goes back to 0.5 on every call, also for a
    // plant system that is already running.
    plants->m_wind = 0.5f;
    // A running plant system keeps its grass, animation and blend settings: the features passed in
    // are not looked at on this path.
    if (plants->m_initialised)
    {
        return true;
    }
    // Grass off while starting: the renderer is built by the level load, for its terrain.
    plants->SetGrassEnabled(false);
    // For example, features 0x2 give grass without animation, while 0x4 gives the animation
    // setting but leaves grass off.
    plants->SetGrassAnimation((enabledFeatures & kGrassAnimationFeature) != 0);
    // Without an options object the blend is simply off; the existence test comes first so that
    // the settings are not read from a missing one.
    plants->SetAlphaBlendGrass(SingletonExists<Options>() &&
                               OPTIONS()->GetGraphicSettings().IsEnabled(GraphicFeature::AlphaBlendGrass));
    // On failure grass stays switched off, because the wanted state is stored only after a
    // successful start.
    if (!plants->Initialize())
    {
        return false;
    }
    // Stores the wish instead of calling SetGrassEnabled, since no terrain is there yet to build a
    // renderer for.
    plants->StoreGrassEnabled((enabledFeatures & kGrassFeature) != 0);
    return true;
}

void GraphicEnvironment::ReleasePlantRenderer()
{
    if (SingletonExists<PlantSystem>())
    {
        PLANTSYSTEM()->ReleaseRenderer();
    }
}

void GraphicEnvironment::ReloadPlantShaders()
{
    if (SingletonExists<PlantSystem>())
    {
        PLANTSYSTEM()->ReloadShaders();
    }
}

bool GraphicEnvironment::InitializeExteriorArea(const NiColorA& ambient)
{
    return EXTERIORAREA()->Initialize(ambient);
}

void GraphicEnvironment::ReleaseExteriorArea()
{
    if (SingletonExists<CExteriorAreaImpl>())
    {
        EXTERIORAREA()->Release();
    }
}

void GraphicEnvironment::ResetDeepSeaBubbles()
{
    // Clearing comes before starting, so that bubbles of an earlier scene are not carried into the
    // new one.
    DEEPSEABUBBLES()->Clear();
    DEEPSEABUBBLES()->Initialize();
}

bool GraphicEnvironment::InitializeDeepSeaVolumes()
{
    return DEEP_SEA_VOLUMES()->Initialize();
}

void GraphicEnvironment::ClearDeepSea()
{
    DEEPSEABUBBLES()->Clear();
    DEEP_SEA_VOLUMES()->Clear();
}

void GraphicEnvironment::ReleaseDeepSea()
{
    // The bubbles and the volumes are tested separately, because either can exist without the
    // other.
    if (SingletonExists<DeepSeaBubbles>())
    {
        DEEPSEABUBBLES()->Release();
    }
    if (SingletonExists<DeepSeaVolumes>())
    {
        DEEP_SEA_VOLUMES()->Release();
    }
}

void GraphicEnvironment::CreateScreenshotWriter()
{
    // The accessor call is the whole creation: the singleton is made on first use and the returned
    // pointer is not needed here.
    SCREENSHOTWRITER();
}

void GraphicEnvironment::DestroyScreenshotWriter()
{
    DeleteSingleton<ScreenshotWriter>();
}

bool GraphicEnvironment::IsShadowMapSupported()
{
    return SHADOWMAPPING()->IsSupported();
}

bool GraphicEnvironment::InitializeShadowMap(std::uint32_t size)
{
    return SHADOWMAPPING()->Initialize(size);
}

void GraphicEnvironment::ReleaseShadowMap()
{
    if (SingletonExists<ShadowMapping>())
    {
        SHADOWMAPPING()->Release();
    }
}

bool GraphicEnvironment::ResizeDepthMap(std::uint32_t width, std::uint32_t height)
{
    return DepthMap()->Resize(width, height);
}

void GraphicEnvironment::SetDepthMapInUse(bool inUse)
{
    DepthMap()->inUse = inUse;
}

void GraphicEnvironment::ReleaseDepthMap()
{
    if (SingletonExists<DepthMapImpl>())
    {
        DepthMap()->Release();
    }
}

bool GraphicEnvironment::LoadGround(std::uint32_t groundSetting, bool normalMapping)
{
    GroundViewer* ground = GROUNDVIEWER();
    // The setting is narrowed to 16 bits, so callers must keep it at 65535 or below. When the
    // viewer fails to start, the picker keeps the target it had.
    if (!ground->Initialize(static_cast<std::uint16_t>(groundSetting), normalMapping))
    {
        return false;
    }
    ground->SetNormalMapping(normalMapping);
    // Must follow the successful start, as the root handed to the picker is the one the viewer has
    // now.
    TargetGroundPicker();
    return true;
}

void GraphicEnvironment::TargetGroundPicker()
{
    // Rays from the camera meet the new mesh from now on, also for callers that ask the picker
    // directly rather than through a screen point.
    if (SingletonExists<GroundViewer>())
    {
        // The picker holds the root it is given here until the next call, so this has to run again
        // whenever the viewer's root changes.
        ENVIRONMENTPICKER()->SetTarget(GROUNDVIEWER()->GetRoot());
    }
}

void GraphicEnvironment::AttachFocusAreaEffects()
{
    CFocusSystemImpl* focus = FOCUSSYSTEM();
    // The layers are sized by the ground's subdivision: a ground built at another one gets new ones.
    if (SingletonExists<GroundViewer>() && GROUNDVIEWER()->GetResolutionFactor() != focus->GetLayerSubdivision())
    {
        // Resizing goes before attaching, so the area effects are attached to layers that already
        // match the ground.
        focus->ResizeLayers(GROUNDVIEWER()->GetResolutionFactor());
    }
    focus->AttachAreaEffects(nullptr);
}

bool GraphicEnvironment::RestoreFocusGraphics()
{
    // With no focus system there is nothing to restore, and that counts as success.
    return !SingletonExists<CFocusSystemImpl>() || FOCUSSYSTEM()->RestoreGraphics();
}

void GraphicEnvironment::ClearWeatherEffectFlag()
{
    if (SingletonExists<CWeatherSystemImpl>())
    {
        WEATHERSYSTEM()->m_effectFlag = false;
    }
}

void GraphicEnvironment::ReleaseGroundViewer()
{
    // The picker lets go of the ground before the viewer releases it; in the other order it would
    // still be aimed at a released mesh.
    if (SingletonExists<EnvironmentPicker>())
    {
        ENVIRONMENTPICKER()->SetTarget(nullptr);
    }
    if (SingletonExists<GroundViewer>())
    {
        GROUNDVIEWER()->Release();
    }
    if (SingletonExists<CausticsFlipBook>())
    {
        CAUSTICSFLIPBOOK()->Release();
    }
}

bool GraphicEnvironment::ResetScreenshotWriter(bool release)
{
    // A writer that was never made answers true, so its absence does not count as a failed device
    // reset. The shadow map and the depth map follow the same rule.
    return !SingletonExists<ScreenshotWriter>() || SCREENSHOTWRITER()->ResetDeviceObjects(release);
}

bool GraphicEnvironment::ResetShadowMap(bool release)
{
    return !SingletonExists<ShadowMapping>() || SHADOWMAPPING()->ResetDeviceObjects(release);
}

bool GraphicEnvironment::ResetDepthMap(bool release)
{
    return !SingletonExists<DepthMapImpl>() || DepthMap()->ResetDeviceObjects(release);
}

bool GraphicEnvironment::RegisterMirrorTarget()
{
    // Unlike the reset calls above, a missing mirror or target answers false here, so false does
    // not by itself mean that the renderer refused.
    if (!SingletonExists<MirrorWater>() || !MIRRORWATER()->HasRenderTarget())
    {
        return false;
    }
    // The reset lost what the texture held: it shows a reflection again once the pass draws one.
    MirrorWater* mirror = MIRRORWATER();
    mirror->reflectionDrawn = false;
    NiRenderer* renderer = NiRenderer::GetCurrent();
    // Without a current renderer the answer is false, and the reflection has already been marked
    // as not drawn.
    return renderer && renderer->MakeRenderedTextureData(mirror->renderTarget);
}

ScreenshotWriter* GraphicEnvironment::GetScreenshotWriter()
{
    // Looks without creating, so asking for the writer never brings one into being.
    return SingletonExists<ScreenshotWriter>() ? SCREENSHOTWRITER() : nullptr;
}

void GraphicEnvironment::SetCursor(std::int32_t id)
{
    if (SingletonExists<CursorSystemImpl>())
    {
        CURSORSYSTEM()->SetCursor(id, false);
    }
}
