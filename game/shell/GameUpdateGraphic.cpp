// The frame's graphics on the main thread, before the render thread draws what they prepared.
#include "game/shell/Game.h"

#include "base/Application/BaseApplication.h"
#include "base/Application/GraphicConfig.h"
#include "base/audio/AudioSystem.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/effects/MirrorWater.h"
#include "base/graphic/effects/ShadowMapping.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/time/AITime.h"
#include "base/utils/Singleton.h"
#include "engine/main/scene/CameraPlacement.h"
#include "engine/main/scene/NiCamera.h"

// Water counts here as soon as it is supported, not only when enabled; whether it is switched on
// comes from the mirror's own three flags. All the conditions must hold, so one cleared flag is
// enough to skip the reflection.
bool IsReflectionDue(const GraphicConfig& config, const MirrorWater& mirror, bool locationService)
{
    return config.IsSupported(GraphicFeatureBit::Water) && !locationService && mirror.switchedOn && mirror.enabled &&
           mirror.active;
}

// There are two separate reasons for the pass: shadows enabled, or volume light with both of its
// bits on. With Shadow off and both volume light bits on, a full scene gives true and a reduced
// scene gives false.
bool IsShadowPassDue(const GraphicConfig& config, bool reducedScene, bool shadowMapActive, bool locationService)
{
    // The screen effects' volume light reads the shadow map too, outside the reduced scene.
    const bool volumeLight = config.IsEnabled(GraphicFeatureBit::Shader2Effects) &&
                             config.IsEnabled(GraphicFeatureBit::VolumeLight) && !reducedScene;
    return (config.IsEnabled(GraphicFeatureBit::Shadow) || volumeLight) && !locationService && shadowMapActive;
}

void Game::UpdateGraphic()
{
    if (!SingletonExists<GraphicSystemImpl>() || !GRAPHICSYSTEM()->IsInitialized())
    {
        return;
    }
    GraphicSystemImpl* system = GRAPHICSYSTEM();
    // 1.
    ++system->frameCount;
    // The cameras are updated before the master camera is taken, so the placement, the water depth
    // and the scene below all use this frame's position.
    CameraSystemImpl* cameras = CAMERASYSTEM();
    cameras->UpdateAll();
    NiCamera* camera = cameras->GetMasterCamera();
    system->frameCamera = camera;
    // The frame has already been counted and frameCamera is null by now, but nothing is begun or
    // updated for it.
    if (!camera)
    {
        return;
    }
    m_sceneCamera.Note(GetCameraPlacement(*camera));
    // 2.
    system->BeginFrame();
    if (system->drawGround)
    {
        GROUNDVIEWER()->Update(camera);
    }
    // 3: how far the camera is below the water surface.
    const float depth = TERRAIN()->GetWaterLevel() - camera->GetWorldTranslate().z;
    const bool locationService = HasAppModeFlag(kAppModeLocationService);
    const GraphicConfig& config = *GRAPHICCONFIG();
    // 4-5.
    if (SingletonExists<MirrorWater>() && IsReflectionDue(config, *MIRRORWATER(), locationService))
    {
        MIRRORWATER()->Update(depth);
    }
    if (SingletonExists<ShadowMapping>() &&
        IsShadowPassDue(config, system->reducedScene, SHADOWMAPPING()->active, locationService))
    {
        SHADOWMAPPING()->Update();
    }
    // 6-8: the normal pass for the master camera.
    system->SetPass(RenderPass::Normal);
    if (SingletonExists<AudioSystem>())
    {
        AUDIOSYSTEM()->cameraUnderwater = depth;
    }
    system->cameraWaterDepth = depth;
    system->UpdateScene(camera, static_cast<float>(AITIME()->GameSeconds()), nullptr);
}
