// Drawing a prepared pass: the sky and the surroundings, the registered graphics in their orders,
// plants, the terrain object and the ground, the focus and indication overlays, the alpha-blended
// geometry split at the water level, the bubbles and the precipitation.
#include "base/Application/GraphicConfig.h"
#include "base/graphic/effects/SplitAlphaAccumulator.h"
#include "base/graphic/effects/WaterSurface.h"
#include "base/graphic/environment/DeepSeaEffects.h"
#include "base/graphic/environment/ExteriorAreaImpl.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/environment/PlantSystem.h"
#include "base/graphic/environment/WeatherSystemImpl.h"
#include "base/graphic/focus/BillboardRenderer.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/focus/IndicationSystem.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/shaders/ShaderSystem.h"
#include "base/graphic/shaders/ShaderVariantTable.h"
#include "base/graphic/system/BatchObject.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/math/NiColor.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/renderer/NiD3DRenderState.h"
#include "engine/renderer/NiD3DRendererServices.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "engine/renderer/shaders/NiD3DShaderFactory.h"
#include "platform/d3d9/D3D9.h"

#include <cstring>
#include <vector>

namespace
{
constexpr std::int32_t kAllGeometry = 0;
// Enabled feature bit: the plants are drawn after the water.
constexpr std::uint32_t kPlantsAfterWater = 0x8;
// A graphic's visibility byte below this fades it: it is drawn with the transparent graphics.
constexpr std::uint8_t kFullyShown = 8;

bool IsFaded(const GraphicObject& graphic)
{
    return graphic.systemByte < kFullyShown;
}

bool IsFullFur(std::int32_t shader)
{
    return ShaderVariantTable::IsFurShader(static_cast<EShader>(shader)) && shader != SHADER_FurLoD &&
           shader != SHADER_FurSkinningLoD && shader != SHADER_NaturalFurLoD && shader != SHADER_NaturalFurSkinningLoD;
}

void WriteWhiteBase()
{
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    WriteGlobalShaderConstant("ColorBase", sizeof(white), white);
}

void CullIfPresent(NiAVObject* object, NiCamera& camera)
{
    if (object)
    {
        object->CullAndCollect(camera);
    }
}
} // namespace

void GraphicSystemImpl::Render(const float* clipPlane, NiCamera* camera, SceneTextureRecord* record)
{
    drawnOpaque = 0;
    drawnTransparent = 0;
    if (!camera || !renderScene || !initialized || !camera->GetRenderer())
    {
        return;
    }
    NiRenderer* renderer = camera->GetRenderer();
    const bool geometryOnly = (pass & RenderPass::GeometryOnly) != 0;
    const bool normal = (pass & RenderPass::Normal) != 0;
    const bool reflection = (pass & RenderPass::WaterReflection) != 0;
    const bool shadow = (pass & RenderPass::ShadowMap) != 0;
    const bool depth = (pass & RenderPass::DepthMap) != 0;
    const bool plantsAfterWater = GRAPHICCONFIG()->IsEnabled(kPlantsAfterWater);
    CExteriorAreaImpl* exterior = SingletonExists<CExteriorAreaImpl>() ? EXTERIORAREA() : nullptr;
    CFocusSystemImpl* focus = SingletonExists<CFocusSystemImpl>() ? FOCUSSYSTEM() : nullptr;

    // 1-3: the camera (and the mirror's clip plane), the underwater state, the pass constants.
    renderer->LoadCameraSetup(camera->GetWorldLocation(), camera->GetWorldDirection(), camera->GetWorldUpVector(),
                              camera->GetWorldRightVector(), camera->GetViewFrustum(), camera->GetViewPort(),
                              clipPlane);
    renderer->SetAccumulator(nullptr);
    const bool belowWater = UpdateUnderwaterState(cameraWaterDepth);
    SetWeatherEffects(false);
    if (setFrameConstants)
    {
        SetShaderConstants(camera, nullptr);
    }

    // 4-5: the sky behind everything, then the weather's fog for the scene.
    if (exterior)
    {
        SetDepthWrites(*renderer, false);
        exterior->Render(camera, drawSky && !geometryOnly, false, true, false);
        SetDepthWrites(*renderer, true);
    }
    const bool effects = weatherEffects && !geometryOnly;
    SetWeatherEffects(effects);
    // 6: the depth map beside the colour target.
    const bool depthTarget = BeginDepthTarget(renderer);

    // 7: the exterior's ground ring (with the standard panorama when it holds no pieces).
    if (exterior && !shadow)
    {
        exterior->Render(camera, false, true, false, !exterior->HoldsObjects());
    }
    // 8: a reflection without objects shows only the sky and the surroundings.
    if (reflection && GRAPHICCONFIG()->waterReflection < 1)
    {
        return;
    }

    // 9-12: the sorter that splits blended geometry at the water, the batches, the opaque graphics.
    SplitAlphaAccumulator* accumulator = alphaAccumulator;
    if (accumulator)
    {
        accumulator->BeginCollecting(camera);
        accumulator->threshold = waterLevel;
        renderer->SetAccumulator(accumulator);
    }
    if (batchingMethod != 0)
    {
        for (const std::unique_ptr<BatchObject>& batch : batchGroups)
        {
            if (batch)
            {
                batch->DrawOpaqueGroups(renderer, camera);
            }
        }
    }
    DrawOpaqueGraphics(camera, geometryOnly);
    WriteWhiteBase();

    // 13-16: plants before the water, the terrain object, the ground, the exterior's objects.
    if (!plantsAfterWater && !shadow && !reducedScene)
    {
        DrawPlants(camera, normal && shadowsActive);
    }
    DrawTerrainObject(camera, geometryOnly);
    if (drawGround && !shadow && SingletonExists<GroundViewer>())
    {
        GROUNDVIEWER()->Render(camera);
    }
    if (exterior && exterior->HoldsObjects())
    {
        SetLightColourConstant();
        exterior->RenderPanorama(camera);
    }
    // 17: the depth map's target comes off again.
    EndDepthTarget(renderer, depthTarget);

    // 18: the focus and indication overlays on the ground.
    if (!reflection && !shadow)
    {
        if (focus)
        {
            focus->RenderAreaLayers(camera);
        }
        if (!geometryOnly)
        {
            if (focus)
            {
                focus->RenderFocusLayer(camera);
            }
            if (indications)
            {
                indications->RenderShapes(camera);
                indications->RenderNames(camera);
            }
        }
    }
    // 19: the developer's visuals.
    if (normal)
    {
        DrawDeveloperVisuals(camera);
    }

    // 20-22: a geometry-only pass ends with the focus objects (and the billboards' depth).
    if (geometryOnly)
    {
        if (accumulator)
        {
            accumulator->Lower().Discard();
            accumulator->Upper().Discard();
            accumulator->FinishCollecting();
        }
        renderer->SetAccumulator(nullptr);
        if (depth && billboardRenderer)
        {
            billboardRenderer->DrawGroup(camera, 0, true);
        }
        if (focus)
        {
            focus->RenderCurrentObject(camera);
            focus->RenderObjectList(camera);
        }
        DrawWaterDepth(camera, record);
        return;
    }
    if (accumulator)
    {
        // The blended geometry under the water, seen through the surface drawn later.
        accumulator->Lower().FinishCollecting();
    }
    CopyRefraction(renderer, record);
    renderer->SetAccumulator(nullptr);

    // 23-25: the batches' second draw, transparent and fur graphics far to near.
    DrawBatches(camera, renderer);
    DrawTransparentGraphics(camera);
    WriteWhiteBase();

    // 26: the focus objects, the selection, the bubbles (never fogged).
    if (!reflection)
    {
        if (focus)
        {
            focus->RenderCurrentObject(camera);
            focus->RenderObjectList(camera);
            if (visualisationMode >= 2)
            {
                focus->RenderSelection(camera, true);
                focus->RenderSelection(camera, false);
            }
        }
        if (SingletonExists<DeepSeaBubbles>())
        {
            SetWeatherEffects(false);
            DEEPSEABUBBLES()->Render(camera);
            SetWeatherEffects(effects);
        }
    }

    // 27: the water surface between the blended geometry below and above it; plants after the
    // water are drawn on the camera's side of it.
    const bool plantsNow = plantsAfterWater && !reflection && !reducedScene;
    const auto waterSurfaceStep = [&] { DrawWaterSurface(camera, record); };
    if (belowWater)
    {
        if (plantsNow)
        {
            DrawPlants(camera, normal && shadowsActive);
        }
        waterSurfaceStep();
        if (accumulator)
        {
            accumulator->Upper().FinishCollecting();
        }
    }
    else
    {
        waterSurfaceStep();
        if (accumulator)
        {
            accumulator->Upper().FinishCollecting();
        }
        if (plantsNow)
        {
            DrawPlants(camera, normal && shadowsActive);
        }
    }
    if (accumulator)
    {
        accumulator->FinishCollecting();
    }

    // 28: precipitation, never in a clipped (mirrored) view.
    SetWeatherEffects(false);
    if (!clipPlane && SingletonExists<CWeatherSystemImpl>())
    {
        WEATHERSYSTEM()->Render(camera);
    }
}

void GraphicSystemImpl::DrawDeveloperVisuals(NiCamera* camera)
{
    if (debugDraw)
    {
        for (const IconListEntry& entry : iconList)
        {
            GraphicObject* graphic = entry.graphic;
            if (!graphic)
            {
                continue;
            }
            graphic->CullVisuals(*camera);
        }
    }
    if (reducedScene)
    {
        CullIfPresent(debugNode, *camera);
    }
}

void GraphicSystemImpl::DrawPlants(NiCamera* camera, bool withShadowMap)
{
    if (!SingletonExists<PlantSystem>())
    {
        return;
    }
    if (camera && camera->GetRenderer())
    {
        PLANTSYSTEM()->RenderGrass(camera->GetRenderer(), withShadowMap);
    }
    if (PlantObjectRenderer* plants = PLANTSYSTEM()->GetObjectRenderer())
    {
        plants->Render(camera, withShadowMap);
    }
}

void GraphicSystemImpl::SetWeatherEffects(bool on)
{
    if (SingletonExists<CWeatherSystemImpl>())
    {
        WEATHERSYSTEM()->SetEffectsActive(on);
    }
}

void GraphicSystemImpl::SetDepthWrites(NiRenderer& renderer, bool on)
{
    // Through the renderer's state cache, so the next draw that wants depth writes gets them.
    auto* services = dynamic_cast<NiD3DRendererServices*>(&renderer);
    if (NiD3DRenderState* states = services ? services->GetRenderState() : nullptr)
    {
        states->WriteRenderState(D3DRS_ZWRITEENABLE, on ? 1u : 0u);
    }
}

void GraphicSystemImpl::DrawGraphic(NiCamera* camera, GraphicObject& graphic, std::int32_t geometryPass)
{
    graphic.SelectGeometryPass(geometryPass);
    SetShaderConstants(camera, &graphic);
    graphic.Cull(camera);
    graphic.SelectGeometryPass(kAllGeometry);
}

void GraphicSystemImpl::DrawOpaqueGraphics(NiCamera* camera, bool geometryOnly)
{
    CShaderSystem* shaders = SHADERSYSTEM();
    // The list is in draw order with the farthest of each render group first: walking it from
    // its end draws each group front to back.
    for (std::size_t index = opaqueList.GetCount(); index-- > 0;)
    {
        GraphicObject* listed = opaqueList[index].graphic;
        if (!listed)
        {
            continue;
        }
        GraphicObject& graphic = *listed;
        if (IsFaded(graphic) || graphic.shader == SHADER_None)
        {
            continue;
        }
        if (geometryOnly)
        {
            if (!SelectShadowForm(graphic))
            {
                continue;
            }
        }
        else
        {
            const std::int32_t attached = graphic.attachedShader;
            if (attached == SHADER_None || ShaderVariantTable::IsShadowMapShader(static_cast<EShader>(attached)) ||
                (graphic.objectFlags & GraphicObject::kObjectNormalMapShader) != 0)
            {
                graphic.SelectShaderVariant(shaders, SHADERVARIANT_Plain, false);
            }
            if (IsFullFur(graphic.attachedShader))
            {
                // The shells come with the transparent graphics; the body is drawn here.
                graphic.SelectShaderVariant(shaders, SHADERVARIANT_LoD, false);
            }
        }
        DrawGraphic(camera, graphic, kAllGeometry);
        ++drawnOpaque;
    }
}

void GraphicSystemImpl::DrawTerrainObject(NiCamera* camera, bool geometryOnly)
{
    if (terrainObjectId == 0)
    {
        return;
    }
    GraphicObject* terrain = FindGraphic(terrainObjectId);
    if (!terrain)
    {
        return;
    }
    if (geometryOnly && !SelectShadowForm(*terrain))
    {
        return;
    }
    terrain->Cull(camera);
}

bool GraphicSystemImpl::SelectShadowForm(GraphicObject& graphic)
{
    CShaderSystem* shaders = SHADERSYSTEM();
    const EShader form = SHADERVARIANTTABLE()->Lookup(static_cast<EShader>(graphic.shader), SHADERVARIANT_ShadowMap);
    if (form != SHADER_None && !shaders->PeekShader(form))
    {
        // With its own shader the graphic would write its lit colour into the map as depth; and a
        // line per graphic and frame would bury the console.
        if (m_missingShadowForms.insert(form).second)
        {
            LogConsoleFormat(LOGSOURCE(), L"Shader # not found: the shadow and depth passes leave out what needs it",
                             CShaderSystem::GetShaderName(form));
        }
        return false;
    }
    graphic.SelectShaderVariant(shaders, SHADERVARIANT_ShadowMap, false);
    return true;
}

void GraphicSystemImpl::DrawTransparentGraphics(NiCamera* camera)
{
    opaqueList.SortByDistance();
    CShaderSystem* shaders = SHADERSYSTEM();
    for (const OpaqueListEntry& entry : opaqueList)
    {
        if (!entry.graphic)
        {
            continue;
        }
        GraphicObject& graphic = *entry.graphic;
        if (ShaderVariantTable::IsFurShader(static_cast<EShader>(graphic.shader)))
        {
            if (!IsFullFur(graphic.attachedShader))
            {
                graphic.SelectShaderVariant(shaders, SHADERVARIANT_Plain, false);
            }
            SetShaderConstants(camera, &graphic);
            // The distance may have left the fur in its level-of-detail form: no shells then.
            if (!IsFullFur(graphic.attachedShader))
            {
                continue;
            }
            std::vector<NiGeometry*> hidden;
            for (NiGeometry* geometry : graphic.geometries)
            {
                NiShader* shader = geometry->GetShader();
                const bool shell =
                    shader && shader == shaders->PeekShader(static_cast<EShader>(graphic.attachedShader));
                if (!shell && !geometry->GetAppCulled())
                {
                    geometry->SetAppCulled(true);
                    hidden.push_back(geometry);
                }
            }
            graphic.Cull(camera);
            for (NiGeometry* geometry : hidden)
            {
                geometry->SetAppCulled(false);
            }
            ++drawnTransparent;
            continue;
        }
        if (!IsFaded(graphic))
        {
            continue;
        }
        if (graphic.attachedShader == SHADER_None ||
            ShaderVariantTable::IsShadowMapShader(static_cast<EShader>(graphic.attachedShader)))
        {
            graphic.SelectShaderVariant(shaders, SHADERVARIANT_Plain, false);
        }
        DrawGraphic(camera, graphic, kAllGeometry);
        ++drawnTransparent;
    }
}

void GraphicSystemImpl::DrawBatches(NiCamera* camera, NiRenderer* renderer)
{
    if (!camera || !renderer)
    {
        return;
    }
    for (const std::unique_ptr<BatchObject>& batch : batchGroups)
    {
        if (batch)
        {
            batch->DrawBlendedGroups(renderer, camera);
        }
    }
}

bool GraphicSystemImpl::NeedsFullClear() const
{
    if (m_wireframeOn || !drawGround)
    {
        return true;
    }
    const CExteriorAreaImpl* exterior = EXTERIORAREA();
    // Switches alone cover nothing: until the sky dome and the ground ring are built, the
    // background between them would keep the pixels of earlier frames.
    if (!exterior->m_skyDome || !exterior->m_groundRing)
    {
        return true;
    }
    for (bool shown : exterior->m_displayFlags)
    {
        if (!shown)
        {
            return true;
        }
    }
    return false;
}

void GraphicSystemImpl::DrawOffscreenPass(NiDX9Renderer& renderer, NiCamera& camera, const NiColorA& clearColor,
                                          std::uint32_t clearFlags, SceneTextureRecord* record, float (&view)[4][4],
                                          float (&projection)[4][4])
{
    NiColorA background;
    renderer.ReadBackgroundColor(background);
    renderer.StoreBackgroundColorA(clearColor);
    renderer.ClearTargetRegion(nullptr, clearFlags);
    renderer.StoreBackgroundColorA(background);
    renderer.OpenFrame();
    renderer.LoadCameraSetup(camera.GetWorldLocation(), camera.GetWorldDirection(), camera.GetWorldUpVector(),
                             camera.GetWorldRightVector(), camera.GetViewFrustum(), camera.GetViewPort(), nullptr);
    Render(nullptr, &camera, record);
    std::memcpy(view, &renderer.GetViewMatrix(), sizeof(view));
    std::memcpy(projection, &renderer.GetProjectionMatrix(), sizeof(projection));
    renderer.CloseFrame();
}
