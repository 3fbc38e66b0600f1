// The water's share of drawing a pass: the depth map beside the scene, the refraction copy, the
// water's depth and the water surface itself.
#include "base/Application/GraphicConfig.h"
#include "base/graphic/effects/PostProcessing.h"
#include "base/graphic/effects/ShadowMapping.h"
#include "base/graphic/effects/WaterSurface.h"
#include "base/graphic/system/DepthMapImpl.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/scene/NiCamera.h"

bool GraphicSystemImpl::BeginDepthTarget(NiRenderer* renderer)
{
    // The render thread makes no system: without a depth map there is nothing to bind.
    if (!GRAPHICCONFIG()->depthMapTargetUsed || (pass & RenderPass::Normal) == 0 || !SingletonExists<DepthMapImpl>())
    {
        return false;
    }
    // Bound here once a frame (the normal pass): cleared first, or what nothing draws this frame
    // keeps the previous frame's depth.
    DepthMapImpl* depthMap = DepthMap();
    return depthMap->inUse && depthMap->Begin(renderer) && depthMap->ClearToFar(renderer) &&
           depthMap->BindAsSecondTarget(renderer);
}

void GraphicSystemImpl::EndDepthTarget(NiRenderer* renderer, bool bound)
{
    if (bound)
    {
        DepthMap()->UnbindSecondTarget(renderer);
    }
}

void GraphicSystemImpl::CopyRefraction(NiRenderer* renderer, SceneTextureRecord* record)
{
    if (!GRAPHICCONFIG()->advancedShaders || (pass & RenderPass::Normal) == 0 || !postProcess ||
        !postProcess->PrepareSceneTargets(renderer))
    {
        return;
    }
    NiTexture* refraction = postProcess->CopySceneToRefraction(renderer);
    if (record && refraction)
    {
        record->refractionTexture = refraction;
    }
}

bool GraphicSystemImpl::PrepareWaterSurface(NiCamera* camera, const SceneTextureRecord& record)
{
    if (!camera || !record.sceneTexture || !waterSurface->GetDrawnObject())
    {
        return false;
    }
    if (waterSurface->HasOwnGeometry())
    {
        waterSurface->PlaceOwnGeometry(record.placement);
    }
    else
    {
        WaterArea area;
        area.centreX = record.centreX;
        area.centreY = record.centreY;
        area.height = record.placement;
        area.extentX = record.extentX;
        area.extentY = record.extentY;
        area.textureRepeat = record.textureRepeat;
        waterSurface->PlaceGrid(area);
    }
    NiTexture* shadow = SingletonExists<ShadowMapping>() ? SHADOWMAPPING()->GetTexture() : nullptr;
    waterSurface->BindTextures(record.sceneTexture, record.depthTexture, shadow);
    waterSurface->UpdateBumpMatrix(time);
    SetWaterConstants(camera);
    return true;
}

void GraphicSystemImpl::DrawWaterDepth(NiCamera* camera, SceneTextureRecord* record)
{
    // Seen from under the water the surface hides nothing behind it.
    if ((pass & RenderPass::DepthMap) == 0 || !record || !waterSurface || underwater)
    {
        return;
    }
    if (PrepareWaterSurface(camera, *record))
    {
        waterSurface->Draw(*camera, true);
    }
}

void GraphicSystemImpl::DrawWaterSurface(NiCamera* camera, SceneTextureRecord* record)
{
    if (!record || !waterSurface)
    {
        return;
    }
    NiRenderer* renderer = camera ? camera->GetRenderer() : nullptr;
    const bool bound = BeginDepthTarget(renderer);
    if (PrepareWaterSurface(camera, *record))
    {
        waterSurface->Draw(*camera, false);
    }
    EndDepthTarget(renderer, bound);
}
