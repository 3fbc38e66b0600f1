// The graphic system around a device reset and on a new ground.
#include "base/Application/GraphicConfig.h"
#include "base/graphic/effects/PostProcessing.h"
#include "base/graphic/focus/BillboardRenderer.h"
#include "base/graphic/focus/IndicationSystem.h"
#include "base/graphic/system/GraphicEnvironment.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/graphic/utilities/ColorPicker.h"
#include "base/graphic/utilities/DeviceCapabilities.h"

// Carries a device reset through the graphic parts that hold device objects, and reconnects the
// parts that depend on the ground. One flag gives ResetDeviceObjects its direction, true to
// release and false to restore, and one failed step makes the whole result false.
// FollowRebuiltGround only renews links to the ground, while PrepareForTerrain loads a ground and
// clears the state kept from the one before.
bool GraphicSystemImpl::ResetDeviceObjects(bool release)
{
    GraphicEnvironment& environment = *m_environment;
    bool ok = true;
    if (colorPicker)
    {
        // The call stands left of && so that it runs even after an earlier failure; with ok first,
        // one failure would leave the later parts untouched.
        ok = colorPicker->OnDeviceLost(release) && ok;
    }
    ok = environment.ResetScreenshotWriter(release) && ok;
    if (postProcess)
    {
        ok = postProcess->ResetDeviceObjects(release) && ok;
    }
    DeviceCapabilities* capabilities = DEVICECAPABILITIES();
    if (release)
    {
        capabilities->Invalidate();
    }
    else
    {
        ok = capabilities->Read(device) && ok;
    }
    ok = environment.ResetShadowMap(release) && ok;
    ok = environment.ResetDepthMap(release) && ok;
    if (!release)
    {
        environment.RegisterMirrorTarget();
        ok = environment.RestoreFocusGraphics() && ok;
    }
    return ok;
}

void GraphicSystemImpl::FollowRebuiltGround()
{
    m_environment->AttachFocusAreaEffects();
    m_environment->TargetGroundPicker();
    if (indications)
    {
        indications->RefreshGroundLink();
    }
}

void GraphicSystemImpl::PrepareForTerrain()
{
    GraphicEnvironment& environment = *m_environment;
    environment.ClearDeepSea();
    const GraphicConfig& config = *GRAPHICCONFIG();
    // The ground takes the normal-mapping state with its load; the ground pick gets the ground
    // once the ground viewer builds geometry to pick.
    environment.LoadGround(config.levelValue, config.IsEnabled(GraphicFeatureBit::NormalMapping));
    environment.AttachFocusAreaEffects();
    if (indications)
    {
        indications->RefreshGroundLink();
    }
    if (billboardRenderer)
    {
        billboardRenderer->Reset();
    }
    environment.ClearWeatherEffectFlag();
    // These readings belong to the old ground. UpdateMouseGround works out mouseWorldPosition
    // again in a later scene update.
    mouseWorldPosition = NiPoint3(0.0f, 0.0f, 0.0f);
    mouseWorldPositionGrid = NiPoint3(0.0f, 0.0f, 0.0f);
    mouseOnGround = false;
    cameraWaterDepth = 0.0f;
    underwater = false;
}
